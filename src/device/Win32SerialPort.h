#pragma once
// The serial port on Windows, as the instrument needs it: opened exclusively,
// 115200 baud 8N1 in binary mode, DTR and RTS held off, no XON/XOFF, and the
// driver's time-outs doing the waiting: a one-byte read returns the byte or,
// after about 500 ms of silence, nothing. Every read and write moves exactly
// one byte per call.
//
// A device that has gone (USB unplugged, Bluetooth link lost) is noticed when
// its line status can no longer be read; such a line is Lost() and reads as
// silence: every later read waits out its time-out, so a reader that loops on
// silence neither blocks nor spins.
#include <atomic>
#include <memory>
#include <string>

#include "device/ByteLine.h"
#include "device/PortOpenFailure.h"

namespace qv {

class Win32SerialPort : public ByteLine {
public:
    static constexpr int kReadTimeoutMs = 500;

    // Opens "COM<n>" or "\\.\COM<n>". Null when the device does not exist,
    // another program holds it or it is no serial port; the reason goes to
    // *error when given, with the system's error code (GetLastError) of the
    // step that failed.
    static std::unique_ptr<Win32SerialPort> Open(const std::string& deviceName,
                                                 int readTimeoutMs = kReadTimeoutMs,
                                                 OpenError* error = nullptr);
    ~Win32SerialPort() override;

    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    std::size_t Write(const unsigned char* data, std::size_t n) override;
    bool ReadByte(unsigned char& byte) override;
    // The driver's read time-out follows the gap asked for; it is set again
    // only when the gap changes.
    bool ReadByteWithin(unsigned char& byte, int quietMs) override;
    bool Lost() const override { return m_lost.load(); }

private:
    Win32SerialPort(void* handle, void* claim, int readTimeoutMs);
    // Marks the line gone and sleeps out the read time-out, as a quiet line would.
    bool LoseLine();
    bool LoseLine(int waitMs);

    void* m_handle;
    void* m_claim;  // the named claim on the port, held while it is open
    int m_readTimeoutMs;
    int m_appliedTimeoutMs;  // the read time-out the driver has now
    std::atomic<bool> m_lost{false};
};

}  // namespace qv
