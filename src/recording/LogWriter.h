#pragma once
// Buffered writer of a log file that notices every failed write.
//
// A write that fails (a full disk, a removed stick, a size limit) is sticky:
// the writer stops writing, keeps the error, and every later call returns
// false. Whatever the system accepted before the failure stays in the file;
// the writer never truncates or removes it.
//
// Not thread-safe: one thread at a time. The recording hands the writer from
// the GUI thread (header) to the pump thread (body) and back (close) through
// its atomic recording flags, which order the accesses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class LogWriter {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    LogWriter();
    ~LogWriter();  // closes, ignoring errors
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Creates or truncates path for writing. False (with Error() set) when it
    // cannot be created; a writer that is already open is closed first.
    bool Create(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }

    // Appends n bytes to the buffer, writing it out whenever it fills.
    // False once any write has failed.
    bool Write(const void* data, std::size_t n);
    // Hands the buffered bytes to the system. False once any write has failed.
    bool Flush();
    // Flushes and closes. False when anything failed since Create.
    bool Close();

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }  // errno of the first failure, 0 if none
    // Bytes the system has accepted into the file.
    std::uint64_t BytesWritten() const { return m_written; }

private:
    bool WriteOut(const std::uint8_t* data, std::size_t n);

    int m_fd = -1;
    int m_error = 0;
    std::uint64_t m_written = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_used = 0;
};

}  // namespace qv
