#pragma once
// A byte line to the instrument: the serial port, or a fake line in tests.
// Reads are one byte at a time with the port's time-out.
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
    // True once the far end has gone for good (device unplugged, link
    // dropped, terminal closed). A lost line keeps reading as silence.
    virtual bool Lost() const { return false; }
};

}  // namespace qv
