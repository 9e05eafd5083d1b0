/*
 * Lists, checks and opens COM ports, and puts a failed open into words for the user. A port
 * travels as its number: typed or registry text becomes a number on the way in, and a name or
 * device path is made from it only where Windows or the user needs one. Scanning and checking open
 * no port; only OpenPort does. The reason it leaves in its error is what ExplainOpenFailure later
 * turns into a sentence, so both should be given the same number. The class adds no state of its
 * own.
 */
#include "device/Win32SerialPorts.h"

#include <windows.h>

#include "device/ComPortNames.h"
#include "device/PortDescriptions.h"
#include "device/PortNames.h"
#include "device/Win32SerialPort.h"

namespace qv {

namespace {

// Stops at the first NUL or at length, whichever comes first, since registry text may be stored
// with or without its terminator. A character outside ASCII becomes a question mark instead of
// being cut down to some other letter.
std::string Narrow(const wchar_t* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length && text[i] != L'\0'; ++i)
        out += (text[i] > 0 && text[i] < 0x80) ? static_cast<char>(text[i]) : '?';
    return out;
}

}  // namespace

std::vector<int> WindowsSerialPorts::ScanPortNumbers() const {
    std::vector<int> numbers;
    HKEY key = nullptr;
    // A key that cannot be opened gives an empty list, not an error.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return numbers;
    DWORD count = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        count = 0;
    // Each value maps a driver's device ("\Device\Serial0") to its port name
    // ("COM1"). The walk ends at the first value that cannot be read as text;
    // text that names no COM port is passed over.
    for (DWORD i = 0; i < count; ++i) {
        wchar_t name[256];
        // RegEnumValueW overwrites both sizes with the lengths it found, so they are set afresh
        // for each value. The name is counted in characters, the data in bytes.
        DWORD nameLength = 256;
        wchar_t data[64];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            break;
        // "COM3" stored with its terminator is 10 bytes, so 5 characters go in and Narrow stops
        // after 4.
        const int number = ComPortNumberFromText(Narrow(data, dataBytes / sizeof(wchar_t)));
        // Numbers stay in registry order, unsorted and with repeats kept.
        if (number != kInvalidPort) numbers.push_back(number);
    }
    RegCloseKey(key);
    return numbers;
}

bool WindowsSerialPorts::PortExists(int number) const {
    const std::string text = ComPortText(number);
    if (text.empty()) return false;
    // Asks the object manager, without opening the port: opening a Bluetooth
    // port would start a connection.
    const std::wstring wide(text.begin(), text.end());
    wchar_t target[512];
    // Only whether a mapping exists counts; the target path itself is dropped.
    return QueryDosDeviceW(wide.c_str(), target, 512) != 0;
}

std::string WindowsSerialPorts::PortText(int number) const {
    return ComPortText(number);
}

int WindowsSerialPorts::PortNumberFromText(const std::string& text) const {
    return ComPortNumberFromText(text);
}

std::unique_ptr<ByteLine> WindowsSerialPorts::OpenPort(int number, OpenError& error) const {
    const std::string device = ComDeviceName(number);
    if (device.empty()) {
        // No system call was made here, so there is no error number to pass on.
        error = OpenError{OpenFault::NoName, 0};
        return nullptr;
    }
    // Open writes the error on success too, so an earlier reason does not linger.
    return Win32SerialPort::Open(device, Win32SerialPort::kReadTimeoutMs, &error);
}

// The typed text matters only for NoName, where the number yields no device; the other messages
// name the port from its number.
std::string WindowsSerialPorts::ExplainOpenFailure(const std::string& text, int number,
                                                   const OpenError& error) const {
    const std::string port = ComPortText(number);
    switch (error.fault) {
    case OpenFault::None:
        return std::string();
    case OpenFault::NoName:
        if (CleanDeviceText(text).empty()) return "No port is chosen. Pick one from the list, or type one such as COM3.";
        return "\"" + CleanDeviceText(text) +
               "\" is not a serial port name. Pick a port from the list, or type one such as COM3.";
    case OpenFault::Missing:
        return "There is no " + port +
               ". Check that the instrument is plugged in or paired over Bluetooth, and switched on.";
    case OpenFault::Busy:
        return port + " is in use by another program. Close it, then press Connect again.";
    case OpenFault::NotSerial:
        return port + " is not a serial port.";
    default:
        return port + " could not be opened.";
    }
}

std::unique_ptr<SerialPorts> MakeSystemSerialPorts() {
    return std::make_unique<WindowsSerialPorts>();
}

}  // namespace qv
