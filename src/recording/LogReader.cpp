/*
 * Opens a log, keeps track of the position and size of the file, and parses its header strictly in
 * file order. ReadLogHeader takes the magic and the settings record, then hands over to
 * ReadHeaderTail, which SkipLogHeader shares and which expects the reader just behind the
 * settings. Wherever that tail ends is the start of the body, so no fixed offset is assumed. The
 * length checks rest on m_size, taken once in Open.
 */
#include "recording/LogReader.h"

#include <algorithm>
#include <cerrno>

#include "platform/FileAccess.h"
#include "platform/RegularFile.h"

namespace qv {

LogReader::~LogReader() { Close(); }

// A failed open leaves the reader closed, and the file held before is gone too.
bool LogReader::Open(const std::string& path) {
    Close();
    // A named pipe in place of the log would hold the open for ever.
    const int fd = OpenRegularFileForReading(path);
    if (fd < 0) return false;
    std::uint64_t size = 0;
    if (!FileSize(fd, size)) {
        // CloseFile may change errno, so the value from FileSize is put back for the caller.
        const int error = errno;
        CloseFile(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    m_size = size;
    m_pos = 0;
    return true;
}

void LogReader::Close() {
    if (m_fd >= 0) CloseFile(m_fd);
    m_fd = -1;
    m_size = 0;
    m_pos = 0;
}

bool LogReader::ReadExact(void* data, std::size_t n) {
    if (m_fd < 0) return false;
    auto* out = static_cast<std::uint8_t*>(data);
    while (n > 0) {
        // One read may deliver less than asked, hence the loop. After a failure m_pos still counts
        // the bytes that did arrive.
        const long got = ReadFromFile(m_fd, out, n);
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
    value = GetInt32LE(bytes);
    return true;
}

bool LogReader::Seek(std::uint64_t position) {
    if (m_fd < 0 || position > m_size) return false;
    if (!SeekFile(m_fd, position)) return false;
    m_pos = position;
    return true;
}

bool LogReader::Skip(std::uint64_t n) {
    // Compared with the remainder because m_pos + n could wrap round for a huge n.
    if (n > Remaining()) return false;
    return Seek(m_pos + n);
}

namespace {

// A sized field honoured as written: its text up to the first NUL (at most
// kLogTextLimit bytes of it are read), the rest skipped.
bool ReadSizedText(LogReader& log, std::string& text) {
    std::int32_t size = 0;
    // The sign is tested before the cast, which would turn -1 into an enormous unsigned size.
    if (!log.ReadInt32(size) || size < 0 || static_cast<std::uint64_t>(size) > log.Remaining()) return false;
    // A field of 300 bytes has 256 read here and the other 44 skipped below, so the next field
    // starts at the right place.
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(size), kLogTextLimit);
    char bytes[kLogTextLimit];
    if (!log.ReadExact(bytes, kept)) return false;
    text.assign(bytes, std::find(bytes, bytes + kept, '\0'));
    return log.Skip(static_cast<std::uint64_t>(size) - kept);
}

// Everything after the settings record.
bool ReadHeaderTail(LogReader& log, LogHeaderInfo& info) {
    std::int32_t marker = 0;
    if (!log.ReadInt32(marker) || marker != kLogMarker) return false;
    if (!log.ReadInt32(marker) || marker != kLogMarker) return false;
    for (std::int32_t& v : info.ch1ZeroOffsets)
        if (!log.ReadInt32(v)) return false;
    for (std::int32_t& v : info.ch2ZeroOffsets)
        if (!log.ReadInt32(v)) return false;
    return ReadSizedText(log, info.calFileName) && ReadSizedText(log, info.idText);
}

}  // namespace

bool SkipLogHeader(LogReader& log) {
    LogHeaderInfo ignored;
    return ReadHeaderTail(log, ignored);
}

bool ReadLogHeader(LogReader& log, LogHeaderInfo& info) {
    std::uint8_t magic[kLogMagicSize];
    if (!log.ReadExact(magic, sizeof magic) || !HasLogMagic(magic, sizeof magic)) return false;
    if (!log.ReadExact(info.settings.data(), info.settings.size()) || !DecodeLogSettings(info.settings)) return false;
    if (!ReadHeaderTail(log, info)) return false;
    info.bodyOffset = log.Position();
    info.pairCount = log.Remaining() / 2;
    return true;
}

}  // namespace qv
