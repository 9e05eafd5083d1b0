#pragma once
// Port numbers of the serial devices of a Linux computer. Every device has
// one stable number, used to sort the port list and stored in the last-port
// file:
//   /dev/ttyS<k>    -> k + 1     (k <= 998, so COM1 is /dev/ttyS0)
//   /dev/ttyUSB<k>  -> 1000 + k  (k <= 999)
//   /dev/ttyACM<k>  -> 2000 + k
//   /dev/rfcomm<k>  -> 3000 + k
//   /dev/pts/<k>    -> 4000 + k  (pseudo-terminals, as the simulator uses)
// The port list shows device paths; a typed "COM<n>" names the device of
// number n. Any other text has no number, so connecting to it fails like a
// port that cannot be opened.
#include <string>

namespace qv {

constexpr int kInvalidPort = -1;

// The number of a device path or of "COM<n>"; kInvalidPort otherwise.
int PortNumberFromText(const std::string& text);

// The device path of a port number; empty for a number no device has.
std::string DevicePathOfPort(int number);

bool IsValidPortNumber(int number);

}  // namespace qv
