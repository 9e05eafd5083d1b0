#pragma once
// Port numbers of the serial devices of a Linux computer. Every device has
// one stable number, used to sort the port list and stored in the last-port
// file:
//   /dev/ttyS<k>    -> k + 1     (k <= 998, so COM1 is /dev/ttyS0)
//   /dev/ttyUSB<k>  -> 1000 + k  (k <= 999)
//   /dev/ttyACM<k>  -> 2000 + k
//   /dev/rfcomm<k>  -> 3000 + k
//   /dev/pts/<k>    -> 4000 + k  (pseudo-terminals, as the simulator uses)
// The port list shows short names (the path without "/dev/"; terminals keep
// their whole path), each followed by a space and what the device is. A text
// names a port by its first word: a device path, a short name, or "COM<n>"
// (the device of number n); what follows a space is not read. Any other text
// has no number, so connecting to it fails like a port that cannot be opened.
#include <string>

namespace qv {

constexpr int kInvalidPort = -1;

// The number of a device path or of "COM<n>"; kInvalidPort otherwise.
int PortNumberFromText(const std::string& text);

// The device path of a port number; empty for a number no device has.
std::string DevicePathOfPort(int number);

bool IsValidPortNumber(int number);

// The name the port list shows for a port number; empty for an invalid one.
std::string ShortPortName(int number);

}  // namespace qv
