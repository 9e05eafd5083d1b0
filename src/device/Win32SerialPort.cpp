#include "device/Win32SerialPort.h"

#include <chrono>
#include <thread>
#include <windows.h>

#include "device/ComPortNames.h"
#include "device/PortNames.h"

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

std::wstring Widen(const std::string& text) {
    // Device names are plain ASCII ("COM3", "\\.\COM12").
    return std::wstring(text.begin(), text.end());
}

// Only the items the instrument needs change; CTS/DSR output flow control,
// continue-after-XOFF, error replacement, NUL stripping and abort-on-error
// keep whatever the driver reported.
bool ApplyLineSettings(HANDLE h) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(h, &dcb)) return false;
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    return SetCommState(h, &dcb) != 0;
}

// A one-byte read returns when its byte is there, or after the constant plus
// one millisecond of silence; a write of one byte gives up after the same.
bool ApplyTimeouts(HANDLE h, int readTimeoutMs) {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = static_cast<DWORD>(readTimeoutMs);
    t.ReadTotalTimeoutMultiplier = 1;
    t.ReadTotalTimeoutConstant = static_cast<DWORD>(readTimeoutMs);
    t.WriteTotalTimeoutMultiplier = 1;
    t.WriteTotalTimeoutConstant = static_cast<DWORD>(readTimeoutMs);
    return SetCommTimeouts(h, &t) != 0;
}

// "COM3" and "\\.\COM3" name one port: the name without the device
// namespace, in capitals.
std::wstring PortClaimName(const std::string& deviceName) {
    std::string name = deviceName.rfind("\\\\.\\", 0) == 0 ? deviceName.substr(4) : deviceName;
    std::wstring claim = L"Local\\Quarvix.port.";
    for (char c : name) claim += static_cast<wchar_t>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    return claim;
}

// After a failed transfer: true when the device itself is still there (the
// failure was a line error that abort-on-error turned into a failed call,
// cleared here so the next call works).
bool DeviceStillThere(HANDLE h) {
    DWORD errors = 0;
    COMSTAT status{};
    return ClearCommError(h, &errors, &status) != 0;
}

// The fault with the system's code that tells it in the message.
OpenError Failure(OpenFault fault, DWORD code) {
    return OpenError{fault, static_cast<int>(code)};
}

// "COM3" or "\\.\COM3": a name whose access denied means another program
// holds the port.
bool IsComPortName(const std::string& deviceName) {
    const std::string name = deviceName.rfind("\\\\.\\", 0) == 0 ? deviceName.substr(4) : deviceName;
    return ComPortNumberFromText(name) != kInvalidPort;
}

}  // namespace

std::unique_ptr<Win32SerialPort> Win32SerialPort::Open(const std::string& deviceName, int readTimeoutMs,
                                                       OpenError* error) {
    OpenError ignored;
    OpenError& why = error ? *error : ignored;
    why = Failure(OpenFault::Other, ERROR_INVALID_NAME);
    if (deviceName.empty() || deviceName.find('\0') != std::string::npos) return nullptr;
    // A named claim keeps a second copy of the program off the port even
    // where the driver lets a second handle in (Wine's serial driver does).
    HANDLE claim = CreateMutexW(nullptr, FALSE, PortClaimName(deviceName).c_str());
    const DWORD claimCode = GetLastError();
    if (!claim || claimCode == ERROR_ALREADY_EXISTS) {
        if (claim) CloseHandle(claim);
        why = Failure(OpenFault::Busy, claim ? ERROR_ALREADY_EXISTS : claimCode);
        return nullptr;
    }
    // No sharing: the driver refuses a second open by any other program.
    HANDLE h = CreateFileW(Widen(deviceName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        why = Failure(FaultOfWindowsError(static_cast<int>(code), IsComPortName(deviceName)), code);
        CloseHandle(claim);
        return nullptr;
    }
    if (GetFileType(h) != FILE_TYPE_CHAR || !ApplyLineSettings(h)) {
        const DWORD code = GetLastError();
        CloseHandle(h);
        CloseHandle(claim);
        why = Failure(OpenFault::NotSerial, code);
        return nullptr;
    }
    if (!ApplyTimeouts(h, readTimeoutMs)) {
        const DWORD code = GetLastError();
        CloseHandle(h);
        CloseHandle(claim);
        why = Failure(OpenFault::Other, code);
        return nullptr;
    }
    why = OpenError{};
    return std::unique_ptr<Win32SerialPort>(new Win32SerialPort(h, claim, readTimeoutMs));
}

Win32SerialPort::Win32SerialPort(void* handle, void* claim, int readTimeoutMs)
    : m_handle(handle), m_claim(claim), m_readTimeoutMs(readTimeoutMs), m_appliedTimeoutMs(readTimeoutMs) {}

Win32SerialPort::~Win32SerialPort() {
    CloseHandle(static_cast<HANDLE>(m_handle));
    CloseHandle(static_cast<HANDLE>(m_claim));
}

bool Win32SerialPort::LoseLine() { return LoseLine(m_readTimeoutMs); }

bool Win32SerialPort::LoseLine(int waitMs) {
    m_lost.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return false;
}

std::size_t Win32SerialPort::Write(const unsigned char* data, std::size_t n) {
    if (m_lost.load()) return 0;
    HANDLE h = static_cast<HANDLE>(m_handle);
    std::size_t done = 0;
    while (done < n) {
        DWORD written = 0;
        if (!WriteFile(h, data + done, 1, &written, nullptr)) {
            if (!DeviceStillThere(h)) m_lost.store(true);
            break;
        }
        if (written != 1) break;  // the write time-out: the line is stuck
        ++done;
    }
    return done;
}

bool Win32SerialPort::ReadByte(unsigned char& byte) { return ReadByteWithin(byte, m_readTimeoutMs); }

bool Win32SerialPort::ReadByteWithin(unsigned char& byte, int quietMs) {
    if (quietMs < 0) quietMs = 0;
    if (quietMs > m_readTimeoutMs) quietMs = m_readTimeoutMs;
    if (m_lost.load()) return LoseLine(quietMs);
    HANDLE h = static_cast<HANDLE>(m_handle);
    if (quietMs != m_appliedTimeoutMs) {
        if (!ApplyTimeouts(h, quietMs)) {
            if (!DeviceStillThere(h)) return LoseLine(quietMs);
        } else {
            m_appliedTimeoutMs = quietMs;
        }
    }
    const Clock::time_point start = Clock::now();
    DWORD got = 0;
    unsigned char b = 0;
    if (!ReadFile(h, &b, 1, &got, nullptr)) {
        if (!DeviceStillThere(h)) return LoseLine(quietMs);
        got = 0;
    }
    if (got == 1) {
        byte = b;
        return true;
    }
    // Nothing came: a quiet line, or a device that has gone. Drivers differ
    // in how a gone device reads (at once or after the time-out, failing or
    // not), but the line's status can no longer be read from it. Either way
    // the caller sees an ordinary silence of the length asked for.
    if (!DeviceStillThere(h)) m_lost.store(true);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(quietMs));
    return false;
}

}  // namespace qv
