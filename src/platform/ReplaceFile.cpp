#include "platform/ReplaceFile.h"

#include <atomic>

#include "platform/FileAccess.h"

namespace qv {

namespace {

// Distinct temporary names for writers of this process; the process id keeps
// two running programs apart.
std::string TemporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(ProcessNumber()) + "." +
           std::to_string(counter.fetch_add(1));
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const long n = WriteToFile(fd, bytes, size);
        if (n <= 0) return false;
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
    m_fd = CreateNewFile(m_temporary);
    if (m_fd < 0) return false;
    m_path = path;
    m_ok = true;
    return true;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
    if (m_fd < 0 || !m_ok) return false;
    m_ok = WriteAll(m_fd, static_cast<const unsigned char*>(data), size);
    return m_ok;
}

bool FileReplacement::Commit(bool flushToDisk) {
    if (m_fd < 0) return false;
    // The data must be on disk before the rename makes it the file's content.
    bool ok = m_ok && (!flushToDisk || SyncFile(m_fd));
    ok = CloseFile(m_fd) && ok;
    m_fd = -1;
    ok = ok && RenameOver(m_temporary, m_path);
    if (!ok) RemoveFile(m_temporary);
    m_temporary.clear();
    m_ok = false;
    return ok;
}

void FileReplacement::Discard() {
    if (m_fd < 0) return;
    CloseFile(m_fd);
    RemoveFile(m_temporary);
    m_fd = -1;
    m_temporary.clear();
    m_ok = false;
}

bool ReplaceFileContent(const std::string& path, const void* data, std::size_t size) {
    FileReplacement file;
    return file.Open(path) && file.Write(data, size) && file.Commit();
}

}  // namespace qv
