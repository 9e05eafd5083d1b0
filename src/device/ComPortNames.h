#pragma once
// Port numbers of a Windows computer: the port named "COM<n>" has number n,
// the number stored in the last-port file and used to sort the port list.
// Toolkit- and system-free, so the rules are tested on every platform.
#include <string>

namespace qv {

constexpr int kLargestComPort = 9999;

bool IsValidComPortNumber(int number);

// "COM<n>" for a valid number; empty otherwise.
std::string ComPortText(int number);

// The number of "COM<n>" (letters in any case, digits without sign or
// leading zero, 1..kLargestComPort); kInvalidPort for any other text.
int ComPortNumberFromText(const std::string& text);

// The name the port is opened by: "COM<n>" up to 9, "\\.\COM<n>" from 10 on
// (the plain form names only the first nine devices); empty when invalid.
std::string ComDeviceName(int number);

}  // namespace qv
