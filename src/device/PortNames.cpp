#include "device/PortNames.h"

#include <cstring>

namespace qv {

namespace {

struct DeviceFamily {
    const char* prefix;
    int base;
    int maxIndex;
    bool shortName;  // listed without "/dev/"
};

// ttyS stops at 998 so that its numbers (1..999) never meet ttyUSB0's 1000.
constexpr DeviceFamily kFamilies[] = {
    {"/dev/ttyS", 1, 998, true},
    {"/dev/ttyUSB", 1000, 999, true},
    {"/dev/ttyACM", 2000, 999, true},
    {"/dev/rfcomm", 3000, 999, true},
    // A terminal's number means nothing without its folder.
    {"/dev/pts/", 4000, 999, false},
};

constexpr int kLargestPortNumber = 4999;
constexpr const char kDevFolder[] = "/dev/";

// A decimal index written the way the kernel names devices: digits only, no
// sign, no leading zero. -1 when the text is anything else or above maxValue.
int ParseIndex(const char* text, int maxValue) {
    if (*text == '\0') return -1;
    if (text[0] == '0' && text[1] != '\0') return -1;
    long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        if (value > maxValue) return -1;
    }
    return static_cast<int>(value);
}

}  // namespace

bool IsValidPortNumber(int number) {
    return !DevicePathOfPort(number).empty();
}

std::string DevicePathOfPort(int number) {
    for (const DeviceFamily& family : kFamilies) {
        // Compared before subtracting: any int may come from a file.
        if (number < family.base) continue;
        const int index = number - family.base;
        if (index <= family.maxIndex)
            return family.prefix + std::to_string(index);
    }
    return std::string();
}

std::string ShortPortName(int number) {
    const std::string path = DevicePathOfPort(number);
    for (const DeviceFamily& family : kFamilies) {
        if (family.shortName && path.compare(0, std::strlen(family.prefix), family.prefix) == 0)
            return path.substr(std::strlen(kDevFolder));
    }
    return path;
}

int PortNumberFromText(const std::string& fullText) {
    if (fullText.find('\0') != std::string::npos) return kInvalidPort;
    // A list entry: the name, a space, the device's description.
    const std::string text = fullText.substr(0, fullText.find(' '));
    const char* s = text.c_str();
    const std::size_t devLength = std::strlen(kDevFolder);
    for (const DeviceFamily& family : kFamilies) {
        const std::size_t len = std::strlen(family.prefix);
        int index = -1;
        if (text.compare(0, len, family.prefix) == 0)
            index = ParseIndex(s + len, family.maxIndex);
        else if (family.shortName && text.compare(0, len - devLength, family.prefix + devLength) == 0)
            index = ParseIndex(s + len - devLength, family.maxIndex);
        if (index >= 0) return family.base + index;
    }
    // "COM<n>", as a Windows user would type it, names the device of number n.
    if (text.size() > 3 && (s[0] == 'C' || s[0] == 'c') && (s[1] == 'O' || s[1] == 'o') &&
        (s[2] == 'M' || s[2] == 'm')) {
        const int number = ParseIndex(s + 3, kLargestPortNumber);
        if (number >= 0 && IsValidPortNumber(number)) return number;
    }
    return kInvalidPort;
}

}  // namespace qv
