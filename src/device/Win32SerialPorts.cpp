#include "device/Win32SerialPorts.h"

#include <windows.h>
#include <setupapi.h>

#include <map>

#include "device/ComPortNames.h"
#include "device/PortDescriptions.h"
#include "device/PortNames.h"
#include "device/Win32SerialPort.h"

namespace qv {

namespace {

// Between a port's name and its description in the list, as on Linux.
constexpr const char kDescriptionSeparator[] = " \xE2\x80\x93 ";  // an en dash

// The device setup class "Ports (COM & LPT)", as Device Manager groups them.
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Stops at the first NUL or at length, whichever comes first, since registry text may be stored
// with or without its terminator. A character outside ASCII becomes a question mark instead of
// being cut down to some other letter.
std::string Narrow(const wchar_t* text, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length && text[i] != L'\0'; ++i)
        out += (text[i] > 0 && text[i] < 0x80) ? static_cast<char>(text[i]) : '?';
    return out;
}

// UTF-16 from the system to UTF-8, up to the first NUL.
std::string Utf8(const wchar_t* text, std::size_t length) {
    std::size_t n = 0;
    while (n < length && text[n] != L'\0') ++n;
    if (n == 0) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), &out[0], bytes, nullptr, nullptr);
    return out;
}

// The device setup's functions, bound when first needed: setupapi.dll is
// part of every Windows, but the programs and tests that link the serial
// layer then need no import library of it.
struct DeviceSetup {
    decltype(&SetupDiGetClassDevsW) getClassDevs = nullptr;
    decltype(&SetupDiEnumDeviceInfo) enumDeviceInfo = nullptr;
    decltype(&SetupDiGetDeviceRegistryPropertyW) getProperty = nullptr;
    decltype(&SetupDiOpenDevRegKey) openDevRegKey = nullptr;
    decltype(&SetupDiDestroyDeviceInfoList) destroyList = nullptr;

    bool Usable() const { return getClassDevs && enumDeviceInfo && getProperty && openDevRegKey && destroyList; }

    static const DeviceSetup& Get() {
        static const DeviceSetup setup = [] {
            DeviceSetup s;
            HMODULE dll = LoadLibraryExW(L"setupapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            if (!dll) dll = LoadLibraryW(L"setupapi.dll");  // systems without the search flag
            if (!dll) return s;
            // The library stays loaded for the program's life.
            Bind(dll, "SetupDiGetClassDevsW", s.getClassDevs);
            Bind(dll, "SetupDiEnumDeviceInfo", s.enumDeviceInfo);
            Bind(dll, "SetupDiGetDeviceRegistryPropertyW", s.getProperty);
            Bind(dll, "SetupDiOpenDevRegKey", s.openDevRegKey);
            Bind(dll, "SetupDiDestroyDeviceInfoList", s.destroyList);
            return s;
        }();
        return setup;
    }

    template <typename Function>
    static void Bind(HMODULE dll, const char* name, Function& function) {
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    }
};

// A text property of a device ("FriendlyName", "DeviceDesc"); empty when
// it has none.
std::string DeviceText(const DeviceSetup& setup, HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[256];
    DWORD type = 0;
    if (!setup.getProperty(set, &device, property, &type, reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t),
                           nullptr) ||
        type != REG_SZ)
        return std::string();
    text[255] = L'\0';
    return Utf8(text, 256);
}

// The port name ("COM3") the device's own key gives it.
std::string DevicePortName(const DeviceSetup& setup, HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = setup.openDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE || !key) return std::string();
    wchar_t name[64];
    DWORD bytes = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    std::string text;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &bytes) == ERROR_SUCCESS &&
        type == REG_SZ)
        text = Narrow(name, bytes / sizeof(wchar_t));
    RegCloseKey(key);
    return text;
}

// Port number to its friendly name, for every present device of the Ports
// class that has a COM port name.
std::map<int, std::string> FriendlyPortNames() {
    std::map<int, std::string> names;
    const DeviceSetup& setup = DeviceSetup::Get();
    if (!setup.Usable()) return names;
    HDEVINFO set = setup.getClassDevs(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; setup.enumDeviceInfo(set, i, &device); ++i) {
        const int number = ComPortNumberFromText(DevicePortName(setup, set, device));
        if (number == kInvalidPort) continue;  // a printer port, or no name
        std::string name = DeviceText(setup, set, device, SPDRP_FRIENDLYNAME);
        if (name.empty()) name = DeviceText(setup, set, device, SPDRP_DEVICEDESC);
        names[number] = name;
    }
    setup.destroyList(set);
    return names;
}

// The system's message for an error code, in the user's language.
std::string SystemMessage(DWORD code) {
    wchar_t text[512];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                   512, nullptr);
    return n ? Utf8(text, n) : std::string();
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
    const std::string name = ComPortText(number);
    if (name.empty()) return name;
    const auto names = FriendlyPortNames();
    const auto it = names.find(number);
    const std::string description = it == names.end() ? std::string() : DescribeComPort(it->second, name);
    return description.empty() ? name : name + kDescriptionSeparator + description;
}

std::string WindowsSerialPorts::PortLocation(int number) const {
    return ComDeviceName(number).empty() ? std::string() : "\\\\.\\" + ComPortText(number);
}

int WindowsSerialPorts::PortNumberFromText(const std::string& text) const {
    // A list entry: the name, a space, what the device is.
    return ComPortNumberFromText(text.substr(0, text.find(' ')));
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

std::string WindowsSerialPorts::ExplainOpenFailure(const std::string& text, int number,
                                                   const OpenError& error) const {
    const std::string port = ComPortText(number);
    const OpenError shown = port.empty() ? OpenError{OpenFault::NoName, 0} : error;
    const std::string system = shown.error ? SystemMessage(static_cast<DWORD>(shown.error)) : std::string();
    return ExplainWindowsOpenFailure(text, port, shown, system);
}

std::unique_ptr<SerialPorts> MakeSystemSerialPorts() {
    return std::make_unique<WindowsSerialPorts>();
}

}  // namespace qv
