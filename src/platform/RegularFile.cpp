/*
 * Wraps the descriptor from OpenRegularFileForReading in a stdio stream and words the open's
 * errors.
 */
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstring>

#include "platform/FileAccess.h"

namespace qv {

std::FILE* OpenRegularFileStream(const std::string& path) {
    const int fd = OpenRegularFileForReading(path);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        // Closing may change errno, and the caller needs the reason fdopen gave.
        const int error = errno;
        CloseFile(fd);
        errno = error;
    }
    return file;
}

std::string FileOpenFailureText(int error) {
    if (error == EINVAL) return "not a regular file";
    return std::strerror(error);
}

}  // namespace qv
