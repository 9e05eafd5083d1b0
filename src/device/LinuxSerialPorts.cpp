#include "device/SerialPorts.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

#include "device/PortNames.h"
#include "device/PosixSerialPort.h"
#include "platform/RegularFile.h"

namespace qv {

namespace {

// A ttyS entry stands for real hardware only when the serial core knows a
// UART type for it; the kernel creates dozens of placeholder ttyS devices
// with type 0. Opened as every file of the system is (a pipe in its place,
// in a fixture or a strange sysfs, would hold the scan, and with it the
// start, until a writer came).
bool HasUartBehind(const std::string& entryDir) {
    std::FILE* f = OpenRegularFileStream(entryDir + "/type");
    if (!f) return false;
    char text[16] = {0};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[got] = '\0';
    char* end = nullptr;
    const long type = std::strtol(text, &end, 10);
    return end != text && type != 0;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Between a port's name and its description in the list.
constexpr const char kDescriptionSeparator[] = " \xE2\x80\x93 ";  // an en dash

}  // namespace

LinuxSerialPorts::LinuxSerialPorts(std::string sysClassTty) {
    m_roots.sysClassTty = std::move(sysClassTty);
}

LinuxSerialPorts::LinuxSerialPorts(PortInfoRoots roots, std::string procRoot)
    : m_roots(std::move(roots)), m_procRoot(std::move(procRoot)) {}

// The numbers come in the order readdir delivers them, unsorted; a folder that cannot be opened
// gives an empty list.
std::vector<int> LinuxSerialPorts::ScanPortNumbers() const {
    std::vector<int> numbers;
    DIR* dir = opendir(m_roots.sysClassTty.c_str());
    if (!dir) return numbers;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const bool serialKind = StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM") ||
                                StartsWith(name, "rfcomm") || StartsWith(name, "ttyS");
        if (!serialKind) continue;
        // ttyUSB3 becomes 1003; an index above the family's range, such as ttyUSB1000, has no
        // number and is left out.
        const int number = qv::PortNumberFromText("/dev/" + name);
        if (number == kInvalidPort) continue;
        if (StartsWith(name, "ttyS") && !HasUartBehind(m_roots.sysClassTty + "/" + name)) continue;
        numbers.push_back(number);
    }
    closedir(dir);
    return numbers;
}

// stat follows symbolic links, and only a character device counts, so an ordinary file at that
// path is no port.
bool LinuxSerialPorts::PortExists(int number) const {
    const std::string path = DevicePathOfPort(number);
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::string LinuxSerialPorts::PortText(int number) const {
    const std::string name = ShortPortName(number);
    // Pseudo-terminals keep their whole path, which is no sysfs entry name, so they are returned
    // without a description.
    if (name.empty() || name[0] == '/') return name;
    const std::string description = DescribeTtyDevice(m_roots, name);
    // The separator starts with a space, where PortNumberFromText stops reading, so a listed entry
    // leads back to its number.
    return description.empty() ? name : name + kDescriptionSeparator + description;
}

std::string LinuxSerialPorts::PortLocation(int number) const {
    return DevicePathOfPort(number);
}

int LinuxSerialPorts::PortNumberFromText(const std::string& text) const {
    // The qv:: is needed: without it this method would call itself without end.
    return qv::PortNumberFromText(text);
}

std::unique_ptr<ByteLine> LinuxSerialPorts::OpenPort(int number, OpenError& error) const {
    const std::string path = DevicePathOfPort(number);
    if (path.empty()) {
        error = OpenError{OpenFault::NoName, 0};
        return nullptr;
    }
    return PosixSerialPort::Open(path, PosixSerialPort::kReadTimeoutMs, &error);
}

std::string LinuxSerialPorts::ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const {
    const std::string path = DevicePathOfPort(number);
    // Without a path there is no device to gather facts about, so NoName replaces whatever error
    // was passed in.
    if (path.empty()) return qv::ExplainOpenFailure(text, path, OpenError{OpenFault::NoName, 0}, OpenFacts{});
    return qv::ExplainOpenFailure(text, path, error, GatherOpenFacts(path, error, m_procRoot));
}

std::unique_ptr<PortWatch> LinuxSerialPorts::WatchPorts(std::function<void()> changed) const {
    return WatchDeviceFolder(m_roots.devFolder, std::move(changed));
}

std::unique_ptr<SerialPorts> MakeSystemSerialPorts() {
    return std::make_unique<LinuxSerialPorts>();
}

}  // namespace qv
