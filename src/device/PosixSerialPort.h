#pragma once
// The serial port on a POSIX system, as the instrument needs it: exclusive,
// raw 8N1 at 115200 baud, DTR and RTS held off, and one-byte reads that give
// up after about 500 ms of silence. Bytes are fetched from the driver in
// chunks, but callers see exactly one byte per read.
//
// A line whose far end has gone (USB unplugged, Bluetooth link lost, the
// other side of a pseudo-terminal closed, the device node removed) is Lost()
// and reads as silence: every read waits out its time-out instead of
// returning at once, so a reader that loops on silence neither blocks
// forever nor spins.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "device/ByteLine.h"
#include "device/PortOpenFailure.h"

namespace qv {

class PosixSerialPort : public ByteLine {
public:
    static constexpr int kReadTimeoutMs = 500;

    // Opens an existing device for reading and writing. Null when it does not
    // exist, is not a terminal, or another program holds it; then error, when
    // given, says which and the step's errno.
    static std::unique_ptr<PosixSerialPort> Open(const std::string& devicePath,
                                                 int readTimeoutMs = kReadTimeoutMs,
                                                 OpenError* error = nullptr);
    ~PosixSerialPort() override;

    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    std::size_t Write(const unsigned char* data, std::size_t n) override;
    bool ReadByte(unsigned char& byte) override;
    bool ReadByteWithin(unsigned char& byte, int quietMs) override;
    bool Lost() const override { return m_lost.load(); }

private:
    PosixSerialPort(int fd, int readTimeoutMs, std::string devicePath);
    // Marks the line gone and sleeps until the deadline, as a quiet line would.
    bool LoseLine(std::chrono::steady_clock::time_point deadline);

    int m_fd;
    int m_readTimeoutMs;
    std::string m_devicePath;
    std::atomic<bool> m_lost{false};
    unsigned char m_chunk[256];
    std::size_t m_chunkHead = 0;
    std::size_t m_chunkTail = 0;
};

}  // namespace qv
