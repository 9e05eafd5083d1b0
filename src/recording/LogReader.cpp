#include "recording/LogReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

LogReader::~LogReader() { Close(); }

bool LogReader::Open(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
    m_pos = 0;
    return true;
}

void LogReader::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_pos = 0;
}

bool LogReader::ReadExact(void* data, std::size_t n) {
    if (m_fd < 0) return false;
    auto* out = static_cast<std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t got = ::read(m_fd, out, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        m_pos += static_cast<std::uint64_t>(got);
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool LogReader::ReadInt32(std::int32_t& value) {
    std::uint8_t bytes[4];
    if (!ReadExact(bytes, sizeof bytes)) return false;
    value = GetLogInt32(bytes);
    return true;
}

bool LogReader::Seek(std::uint64_t position) {
    if (m_fd < 0 || position > m_size) return false;
    if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0) return false;
    m_pos = position;
    return true;
}

bool LogReader::Skip(std::uint64_t n) {
    if (n > Remaining()) return false;
    return Seek(m_pos + n);
}

namespace {

bool SkipSizedField(LogReader& log) {
    std::int32_t size = 0;
    if (!log.ReadInt32(size) || size < 0) return false;
    return log.Skip(static_cast<std::uint64_t>(size));
}

}  // namespace

bool SkipLogHeader(LogReader& log) {
    std::int32_t marker = 0;
    if (!log.ReadInt32(marker) || marker != kLogMarker) return false;
    if (!log.ReadInt32(marker) || marker != kLogMarker) return false;
    if (!log.Skip(2 * kLogZeroOffsetCount * 4)) return false;
    return SkipSizedField(log) && SkipSizedField(log);
}

bool ReadLogHeader(LogReader& log, LogHeaderInfo& info) {
    std::uint8_t magic[kLogMagicSize];
    if (!log.ReadExact(magic, sizeof magic) || !HasLogMagic(magic, sizeof magic)) return false;
    if (!log.ReadExact(info.settings.data(), info.settings.size())) return false;
    if (!SkipLogHeader(log)) return false;
    info.bodyOffset = log.Position();
    info.pairCount = log.Remaining() / 2;
    return true;
}

}  // namespace qv
