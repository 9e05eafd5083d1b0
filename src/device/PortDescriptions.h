#pragma once
// What a serial device of a Linux computer is, in a few words for the port
// list: the USB product and its maker as the device reports them, the name
// of a bound Bluetooth device, or the kind of port. On Windows the device
// setup's friendly name of the port says it (Win32SerialPorts.cpp). Everything is read from
// the kernel's sysfs tree (and, for Bluetooth names, from BlueZ's store of
// known devices); both roots are passed in, so a fixture folder can stand in
// for the system. Every text a device reports is untrusted: it is cut to a
// short line of printable, valid UTF-8.
#include <string>

namespace qv {

struct PortInfoRoots {
    std::string sysClassTty = "/sys/class/tty";
    std::string bluetoothStore = "/var/lib/bluetooth";
    std::string devFolder = "/dev";  // watched for nodes that come and go
};

// Linux only (PortDescriptionsLinux.cpp): the description of the tty device `name` ("ttyUSB0", "rfcomm1", ...);
// empty when nothing is known about it.
std::string DescribeTtyDevice(const PortInfoRoots& roots, const std::string& name);

// Windows: what the port list shows after "COM3" for a port the device
// setup calls friendlyName ("USB Serial Device (COM3)"): the name made fit
// for one line, without the port's own name in brackets at its end, which
// the list shows first anyway; empty when nothing else is left.
std::string DescribeComPort(const std::string& friendlyName, const std::string& portName);

// A device-reported text made fit for one line: control characters and
// invalid UTF-8 become '?', surrounding white space goes, and at most
// maxBytes bytes are kept (never cutting a character in two).
std::string CleanDeviceText(const std::string& raw, std::size_t maxBytes = 48);

}  // namespace qv
