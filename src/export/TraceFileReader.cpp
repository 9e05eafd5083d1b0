/*
 * Loads a trace from disk or memory and hands it to the reader for its format. ReadTraceFile
 * collects the whole file into a string, then passes it to ReadTraceBytes, which picks the reader
 * from the leading bytes. Bytes with neither a NumPy nor a zip signature go to the CSV reader.
 */
#include "export/TraceFileReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "export/TraceFormatReaders.h"
#include "platform/RegularFile.h"

namespace qv {

TraceReadResult ReadTraceBytes(const void* data, std::size_t size, TraceFile& trace) {
    if (size > kMaxTraceFileBytes) return TraceTooLarge();
    const char* bytes = static_cast<const char*>(data);
    const auto startsWith = [&](const char* magic, std::size_t n) {
        return size >= n && std::memcmp(bytes, magic, n) == 0;
    };
    // The readers fill this local TraceFile, which is moved to the caller's only on success, so a
    // failed read leaves trace untouched.
    TraceFile read;
    TraceReadResult result;
    if (startsWith("\x93NUMPY", 6)) {
        result = ReadNpyTrace(bytes, size, read);
    } else if (startsWith("PK\x03\x04", 4) || startsWith("PK\x05\x06", 4)) {
#ifdef QV_HAVE_LIBZIP
        result = ReadSigrokTrace(bytes, size, read);
#else
        result = TraceInvalid("a sigrok session, which this build cannot read");
#endif
    } else {
        result = ReadCsvTrace(bytes, size, read);
    }
    if (result.Ok()) trace = std::move(read);
    return result;
}

TraceReadResult ReadTraceFile(const std::string& path, TraceFile& trace) {
    std::FILE* file = OpenRegularFileStream(path);
    if (!file) return {TraceReadStatus::CannotOpen, FileOpenFailureText(errno)};
    // Read as it comes rather than by the size the file claims: a file that
    // grows or shrinks meanwhile is read as it is.
    std::string bytes;
    char buffer[1 << 16];
    bool failed = false;
    for (;;) {
        // fread gives 0 both at the end and on an error; ferror tells them apart.
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        if (n == 0) {
            failed = std::ferror(file) != 0;
            break;
        }
        // Tested before the append, so the string never grows past the limit.
        if (bytes.size() + n > kMaxTraceFileBytes) {
            std::fclose(file);
            return TraceTooLarge();
        }
        bytes.append(buffer, n);
    }
    // Saved before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (failed) return {TraceReadStatus::CannotOpen, FileOpenFailureText(readError)};
    return ReadTraceBytes(bytes.data(), bytes.size(), trace);
}

bool TraceFormatReadable(const std::string& formatName) {
#ifdef QV_HAVE_LIBZIP
    if (formatName == "sr") return true;
#endif
    return formatName == "csv" || formatName == "npy";
}

}  // namespace qv
