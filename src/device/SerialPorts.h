#pragma once
// The computer's serial ports, behind a small interface so that another
// platform's layer can sit beside the Linux one: which ports exist, how a
// port's number and its text in the port list map to each other, and how a
// port is opened with the instrument's line settings.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/ByteLine.h"

namespace qv {

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // Numbers of the serial devices the computer has, in no particular order.
    virtual std::vector<int> ScanPortNumbers() const = 0;
    // True when a device of this number is present, listed or not.
    virtual bool PortExists(int number) const = 0;
    // The text a port list entry shows; empty for an invalid number.
    virtual std::string PortText(int number) const = 0;
    // A list entry's or a typed text's number; kInvalidPort when none.
    virtual int PortNumberFromText(const std::string& text) const = 0;
    // Null when the port cannot be opened (missing, in use, not a serial port).
    virtual std::unique_ptr<ByteLine> OpenPort(int number) const = 0;
};

// Linux: devices found through /sys/class/tty, named by their /dev paths.
class LinuxSerialPorts : public SerialPorts {
public:
    explicit LinuxSerialPorts(std::string sysClassTty = "/sys/class/tty");
    std::vector<int> ScanPortNumbers() const override;
    bool PortExists(int number) const override;
    std::string PortText(int number) const override;
    int PortNumberFromText(const std::string& text) const override;
    std::unique_ptr<ByteLine> OpenPort(int number) const override;

private:
    std::string m_sysClassTty;
};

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
