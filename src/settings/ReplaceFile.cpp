#include "settings/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace qv {

namespace {

// Distinct temporary names for writers of this process; the process id keeps
// two running programs apart.
std::string TemporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(static_cast<long>(::getpid())) + "." +
           std::to_string(counter.fetch_add(1));
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open(const std::string& path) {
    Discard();
    if (path.empty()) return false;
    m_temporary = TemporaryNameBeside(path);
    // 0666 lets the user's umask decide the mode, as for any newly created file.
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) return false;
    m_path = path;
    m_ok = true;
    return true;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
    if (m_fd < 0 || !m_ok) return false;
    // A failed write sticks: later writes are refused and Commit removes the temporary file.
    m_ok = WriteAll(m_fd, static_cast<const unsigned char*>(data), size);
    return m_ok;
}

bool FileReplacement::Commit(bool flushToDisk) {
    if (m_fd < 0) return false;
    // The data must be on disk before the rename makes it the file's content.
    bool ok = m_ok && (!flushToDisk || ::fsync(m_fd) == 0);
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    ok = ok && ::rename(m_temporary.c_str(), m_path.c_str()) == 0;
    if (!ok) ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_ok = false;
    return ok;
}

void FileReplacement::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(m_temporary.c_str());
    m_fd = -1;
    m_temporary.clear();
    m_ok = false;
}

bool ReplaceFileContent(const std::string& path, const void* data, std::size_t size) {
    FileReplacement file;
    return file.Open(path) && file.Write(data, size) && file.Commit();
}

}  // namespace qv
