/*
 * Converts between port numbers and COM names by text alone; both directions share one range
 * check, so generated names parse back.
 */
#include "device/ComPortNames.h"

#include "device/PortNames.h"

namespace qv {

bool IsValidComPortNumber(int number) {
    return number >= 1 && number <= kLargestComPort;
}

std::string ComPortText(int number) {
    if (!IsValidComPortNumber(number)) return std::string();
    return "COM" + std::to_string(number);
}

int ComPortNumberFromText(const std::string& text) {
    // Three letters plus one to four digits: enough for 9999, too short for value to overflow.
    if (text.size() < 4 || text.size() > 7) return kInvalidPort;
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(text[0]) != 'C' || upper(text[1]) != 'O' || upper(text[2]) != 'M') return kInvalidPort;
    // Rejects COM0 as well as COM07.
    if (text[3] == '0') return kInvalidPort;
    int value = 0;
    for (std::size_t i = 3; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return kInvalidPort;
        value = value * 10 + (text[i] - '0');
    }
    return IsValidComPortNumber(value) ? value : kInvalidPort;
}

std::string ComDeviceName(int number) {
    const std::string text = ComPortText(number);
    // Text is empty for an invalid number, which must not gain the prefix.
    if (text.empty() || number <= 9) return text;
    return "\\\\.\\" + text;
}

}  // namespace qv
