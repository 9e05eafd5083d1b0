#pragma once
// The computer's serial ports, behind a small interface so that another
// platform's layer can sit beside the Linux one: which ports exist, how a
// port's number and its text in the port list map to each other, and how a
// port is opened with the instrument's line settings.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/ByteLine.h"
#include "device/PortDescriptions.h"
#include "device/PortOpenFailure.h"

namespace qv {

// Tells whoever asked that the computer's serial devices changed (one was
// plugged in or out), from a thread of its own; the watch ends when this
// object goes, and calls nothing after its destructor has returned.
class PortWatch {
public:
    virtual ~PortWatch() = default;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // Numbers of the serial devices the computer has, in no particular order.
    virtual std::vector<int> ScanPortNumbers() const = 0;
    // True when a device of this number is present, listed or not.
    virtual bool PortExists(int number) const = 0;
    // The text a port list entry shows: the port's short name, then what the
    // device is when that is known; empty for an invalid number.
    virtual std::string PortText(int number) const = 0;
    // The port's full name (its device path), as the list's tool tip shows it.
    virtual std::string PortLocation(int number) const { return PortText(number); }
    // A list entry's or a typed text's number; kInvalidPort when none.
    virtual int PortNumberFromText(const std::string& text) const = 0;
    // Null when the port cannot be opened (missing, in use, not a serial
    // port); error then says why.
    virtual std::unique_ptr<ByteLine> OpenPort(int number, OpenError& error) const = 0;
    // What went wrong opening the port of `text` (number as it parsed) and
    // what the user can do, in a few sentences.
    virtual std::string ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const {
        (void)number;
        return qv::ExplainOpenFailure(text, text, error, OpenFacts{});
    }
    // Starts watching for devices that come and go; changed() is then called
    // from the watch's thread, a short while after the last change of a
    // burst. Null when this computer offers no such watch.
    virtual std::unique_ptr<PortWatch> WatchPorts(std::function<void()> changed) const {
        (void)changed;
        return nullptr;
    }
};

// Linux: devices found through /sys/class/tty, named by their /dev paths
// and described from sysfs; the watch follows /dev with inotify.
class LinuxSerialPorts : public SerialPorts {
public:
    explicit LinuxSerialPorts(std::string sysClassTty = "/sys/class/tty");
    LinuxSerialPorts(PortInfoRoots roots, std::string procRoot);
    std::vector<int> ScanPortNumbers() const override;
    bool PortExists(int number) const override;
    std::string PortText(int number) const override;
    std::string PortLocation(int number) const override;
    int PortNumberFromText(const std::string& text) const override;
    std::unique_ptr<ByteLine> OpenPort(int number, OpenError& error) const override;
    std::string ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const override;
    std::unique_ptr<PortWatch> WatchPorts(std::function<void()> changed) const override;

private:
    PortInfoRoots m_roots;
    std::string m_procRoot = "/proc";
};

// The inotify watch on a /dev folder: changed() follows the creation,
// removal or renaming of a serial device node there, once per burst of
// changes that ends with quietMs without one.
std::unique_ptr<PortWatch> WatchDeviceFolder(const std::string& devFolder, std::function<void()> changed,
                                             int quietMs = 300);

// The serial ports of the system the program runs on.
std::unique_ptr<SerialPorts> MakeSystemSerialPorts();

// The port list as the port combo box shows it, and the entry to select.
struct PortChoice {
    std::vector<int> numbers;  // ascending
    int selected = -1;         // index into numbers, -1 when the list is empty
};

// Sorts the scanned ports by number and selects the remembered one. A
// remembered port that exists but was not scanned (a pseudo-terminal) is
// added, so the port that answered last time is always offered. Without a
// remembered port (no last-port file) port 1 is preferred, else entry 0.
PortChoice ChoosePorts(const SerialPorts& ports, std::optional<int> rememberedPort);

}  // namespace qv
