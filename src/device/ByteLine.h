#pragma once
// A byte line to the instrument: the serial port, or a fake line in tests.
// Reads are one byte at a time with the port's time-out, or with a shorter
// quiet gap where the caller knows the answer is already complete.
#include <chrono>
#include <cstddef>

namespace qv {

class ByteLine {
public:
    virtual ~ByteLine() = default;
    // Writes n bytes; returns the number written (short on a lost line).
    virtual std::size_t Write(const unsigned char* data, std::size_t n) = 0;
    // Reads one byte: true with the byte, false after the read time-out
    // (about 500 ms of silence) or when the line is gone.
    virtual bool ReadByte(unsigned char& byte) = 0;
    // Reads one byte, giving up after quietMs of silence (never longer than
    // the port's own time-out). A line that cannot wait less than its
    // time-out may keep the default: it is slower, never wrong.
    virtual bool ReadByteWithin(unsigned char& byte, int quietMs) {
        (void)quietMs;
        return ReadByte(byte);
    }
    // True once the far end has gone for good (device unplugged, link
    // dropped, terminal closed). A lost line keeps reading as silence.
    virtual bool Lost() const { return false; }
    // The clock a reader's own time limits are measured on: the steady
    // clock. A fake line keeps its own time, advanced by its reads, so that
    // a limit of seconds is reached without waiting them out.
    virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
};

}  // namespace qv
