#pragma once
// The serial ports of a Windows computer: the list is what the serial drivers
// registered under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, each port shown and
// numbered as "COM<n>" (device/ComPortNames.h).
#include "device/SerialPorts.h"

namespace qv {

class WindowsSerialPorts : public SerialPorts {
public:
    std::vector<int> ScanPortNumbers() const override;
    bool PortExists(int number) const override;
    std::string PortText(int number) const override;
    int PortNumberFromText(const std::string& text) const override;
    std::unique_ptr<ByteLine> OpenPort(int number, OpenError& error) const override;
    // In Windows' terms: COM ports, no groups or /proc to look at.
    std::string ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const override;
};

}  // namespace qv
