/*
 * Gathers small writes in one buffer and passes them to the file in order, with WriteOut as the
 * single place that calls the system. The first error stays in m_error until the next Create, and
 * both Write and Flush refuse to go on while it is set.
 */
#include "recording/LogWriter.h"

#include <cerrno>
#include <cstring>

#include "platform/FileAccess.h"

namespace qv {

LogWriter::LogWriter() : m_buffer(new std::uint8_t[kBufferSize]) {}

LogWriter::~LogWriter() { Close(); }

bool LogWriter::Create(const std::string& path) {
    Close();
    m_error = 0;
    m_written = 0;
    m_used = 0;
    const int fd = CreateFileForWriting(path);
    if (fd < 0) {
        // An errno of 0 would make the failure look like success, so EIO stands in for it.
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    m_fd = fd;
    return true;
}

bool LogWriter::WriteOut(const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const long done = WriteToFile(m_fd, data, n);
        if (done < 0) {
            m_error = errno != 0 ? errno : EIO;
            return false;
        }
        if (done == 0) {  // no progress and no error: treat as a full device
            m_error = ENOSPC;
            return false;
        }
        m_written += static_cast<std::uint64_t>(done);
        data += done;
        n -= static_cast<std::size_t>(done);
    }
    return true;
}

bool LogWriter::Write(const void* data, std::size_t n) {
    if (m_fd < 0 && m_error == 0) m_error = EBADF;
    if (m_error != 0) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        // Allowed only with an empty buffer, or the run would overtake bytes still waiting. With
        // 10 bytes held, a write of 70000 copies 65526, flushes, and buffers the last 4474.
        if (m_used == 0 && n >= kBufferSize) return WriteOut(bytes, n);  // large run: skip the copy
        const std::size_t room = kBufferSize - m_used;
        const std::size_t take = n < room ? n : room;
        std::memcpy(m_buffer.get() + m_used, bytes, take);
        m_used += take;
        bytes += take;
        n -= take;
        if (m_used == kBufferSize && !Flush()) return false;
    }
    return true;
}

bool LogWriter::Flush() {
    if (m_fd < 0 && m_error == 0) m_error = EBADF;
    if (m_error != 0) return false;
    const std::size_t n = m_used;
    m_used = 0;  // on a failure the unwritten rest cannot go anywhere
    return WriteOut(m_buffer.get(), n);
}

bool LogWriter::Close() {
    // Closing again repeats the earlier result, since m_error outlives the descriptor.
    if (m_fd < 0) return m_error == 0;
    if (m_error == 0) Flush();
    m_used = 0;
    if (!CloseFile(m_fd) && m_error == 0) m_error = errno != 0 ? errno : EIO;
    m_fd = -1;
    return m_error == 0;
}

}  // namespace qv
