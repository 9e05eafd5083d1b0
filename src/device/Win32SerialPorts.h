#pragma once
// The serial ports of a Windows computer: the list is what the serial drivers
// registered under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, each port numbered as
// "COM<n>" (device/ComPortNames.h) and shown with the friendly name the
// device setup gives it ("COM3 – USB Serial Device"), as Device Manager
// lists it under "Ports (COM & LPT)".
#include "device/SerialPorts.h"

namespace qv {

class WindowsSerialPorts : public SerialPorts {
public:
    std::vector<int> ScanPortNumbers() const override;
    bool PortExists(int number) const override;
    std::string PortText(int number) const override;
    // The device path the port is opened by ("\\.\COM3").
    std::string PortLocation(int number) const override;
    int PortNumberFromText(const std::string& text) const override;
    std::unique_ptr<ByteLine> OpenPort(int number, OpenError& error) const override;
    // In Windows' terms (ExplainWindowsOpenFailure), with the system's own
    // message for the error code.
    std::string ExplainOpenFailure(const std::string& text, int number, const OpenError& error) const override;
};

}  // namespace qv
