#include "device/PortDescriptions.h"

#include <cctype>

namespace qv {

namespace {

// Length of the UTF-8 sequence starting at s[i], 0 when it is not valid.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned minimum = 0;
    unsigned value = 0;
    if (c < 0x80) return 1;
    // minimum is the smallest value needing n bytes, which exposes overlong forms: C0 80 decodes
    // to 0, below 0x80, and is refused.
    if ((c & 0xE0) == 0xC0) { n = 2; minimum = 0x80; value = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { n = 3; minimum = 0x800; value = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { n = 4; minimum = 0x10000; value = c & 0x07; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        value = (value << 6) | (d & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    // C1 control characters are no more printable than C0 ones.
    if (value >= 0x80 && value < 0xA0) return 0;
    return n;
}

}  // namespace

std::string CleanDeviceText(const std::string& raw, std::size_t maxBytes) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        const std::size_t n = Utf8Length(raw, i);
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
            out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : '?';
            // Moving one byte on keeps a good character after a bad one: E2 41 gives "?A".
            i += 1;
        } else {
            out.append(raw, i, n);
            i += n;
        }
    }
    auto trim = [&out] {
        const std::size_t first = out.find_first_not_of(' ');
        if (first == std::string::npos) {
            out.clear();
            return;
        }
        out = out.substr(first, out.find_last_not_of(' ') - first + 1);
    };
    trim();
    // With a limit of 4, "abcé" has 5 bytes and out[4] is inside the é, so the cut moves back to
    // 3.
    if (out.size() > maxBytes) {
        // Cut at the start of a character, never inside one.
        std::size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.erase(cut);
        trim();
    }
    return out;
}

std::string DescribeComPort(const std::string& friendlyName, const std::string& portName) {
    // The bracket is looked for before the cut to one short line, which
    // could take it off a long name.
    std::string text = friendlyName;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    const auto upper = [](std::string t) {
        for (char& c : t)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return t;
    };
    const std::string suffix = "(" + upper(portName) + ")";
    if (!portName.empty() && text.size() >= suffix.size() &&
        upper(text.substr(text.size() - suffix.size())) == suffix) {
        text.erase(text.size() - suffix.size());
    }
    text = CleanDeviceText(text);
    // A name that is only the port's says nothing the list does not.
    return upper(text) == upper(portName) ? std::string() : text;
}

}  // namespace qv
