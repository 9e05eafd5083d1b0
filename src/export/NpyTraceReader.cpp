// Our NumPy array read back: format 1.0 (also 2.0 and 3.0, whose header
// length has four bytes), little-endian float64 or float32, shape (pairs, 3)
// with the columns time, CH1, CH2, in C order or Fortran order.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "export/TraceFormatReaders.h"

namespace qv {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the .npy reader copies the file's little-endian floats into the machine's"
#endif

// Advances the caller's view past spaces and tabs; line ends are not skipped.
void SkipSpaces(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

// The header dict's value text for key, up to the next top-level comma or
// the closing brace; false when the key is not there.
bool DictValue(std::string_view dict, std::string_view key, std::string_view& value) {
    // Python accepts either quote, so the key is tried in both. The quotes are part of the search,
    // which keeps a key from matching inside a longer word.
    for (const char quote : {'\'', '"'}) {
        const std::string quoted = std::string(1, quote) + std::string(key) + quote;
        const std::size_t at = dict.find(quoted);
        if (at == std::string_view::npos) continue;
        std::string_view rest = dict.substr(at + quoted.size());
        SkipSpaces(rest);
        if (rest.empty() || rest.front() != ':') return false;
        rest.remove_prefix(1);
        SkipSpaces(rest);
        // Commas inside parentheses belong to the value. In "(1000, 3), }" the first comma is at
        // depth 1 and is passed over, the one after the closing parenthesis is at depth 0 and ends
        // the value, leaving "(1000, 3)".
        int depth = 0;
        std::size_t n = 0;
        for (; n < rest.size(); ++n) {
            const char c = rest[n];
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (depth < 0 || (depth == 0 && (c == ',' || c == '}'))) break;
        }
        value = rest.substr(0, n);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        return true;
    }
    return false;
}

// Reads decimal digits from the front of s and leaves s after them and any spaces. At least one
// digit is required, so a sign or an empty field fails.
bool ParseCount(std::string_view& s, std::uint64_t& value) {
    SkipSpaces(s);
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    value = 0;
    while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
        // Tested before multiplying, so the value cannot wrap: the largest that passes is
        // 1844674407370955160, and ten times that plus 9 still fits in 64 bits.
        if (value > (UINT64_MAX - 9) / 10) return false;
        value = value * 10 + static_cast<std::uint64_t>(s.front() - '0');
        s.remove_prefix(1);
    }
    SkipSpaces(s);
    return true;
}

// "(rows, 3)".
bool ParseShape(std::string_view s, std::uint64_t& rows) {
    std::uint64_t columns = 0;
    if (s.empty() || s.front() != '(') return false;
    s.remove_prefix(1);
    if (!ParseCount(s, rows) || s.empty() || s.front() != ',') return false;
    s.remove_prefix(1);
    if (!ParseCount(s, columns) || columns != 3) return false;
    // Python allows a comma after the last element, so "(1000, 3,)" passes too. A third dimension
    // leaves more than the closing parenthesis and fails below.
    if (!s.empty() && s.front() == ',') {
        s.remove_prefix(1);
        SkipSpaces(s);
    }
    return s == ")";
}

// Copies the bytes out because the array's start in the file's memory need not be aligned for F.
// The caller must keep index within the array.
template <typename F>
F At(const char* data, std::size_t index) {
    F value;
    std::memcpy(&value, data + index * sizeof(F), sizeof(F));
    return value;
}

// Copies the volts into trace and derives the start and step from the time column. On false, trace
// may already be partly filled, so the caller must not use it.
template <typename F>
bool Fill(const char* data, std::size_t rows, bool fortran, TraceFile& trace) {
    // Fortran order stores column after column, C order row after row. With 4 rows, row 1 of
    // column 2 is element 2 * 4 + 1 = 9 in the first and 1 * 3 + 2 = 5 in the second.
    const auto cell = [&](std::size_t row, std::size_t column) {
        return static_cast<double>(At<F>(data, fortran ? column * rows + row : row * 3 + column));
    };
    for (std::vector<double>& v : trace.volts) v.resize(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        for (std::size_t c = 0; c < static_cast<std::size_t>(kChannelCount); ++c) {
            const double volts = cell(k, c + 1);
            if (!std::isfinite(volts)) return false;
            trace.volts[c][k] = volts;
        }
    }
    // Only the two end times are read; those between are neither checked nor kept. Five rows from
    // 0 to 0.004 s give a step of 0.001 s. A single row gives 0, which LoadReferenceFile turns
    // down.
    if (rows > 0) {
        const double first = cell(0, 0), last = cell(rows - 1, 0);
        if (!std::isfinite(first) || !std::isfinite(last)) return false;
        trace.startSeconds = first;
        // The mean step: a float32 time column holds each time to 24 bits,
        // the span is as good as its two ends.
        trace.secondsPerPair = rows > 1 ? (last - first) / static_cast<double>(rows - 1) : 0;
    }
    return true;
}

}  // namespace

// Checks the file from front to back, each step making the next one's reads valid: magic, header
// length, dict, then a body of exactly the stated size. Only after that does Fill touch the
// numbers. The format name is set last, on success alone.
TraceReadResult ReadNpyTrace(const char* data, std::size_t size, TraceFile& trace) {
    static const char kNotOurs[] = "not a NumPy array of time, CH1 and CH2 (shape (pairs, 3), float64 or float32)";
    // Ten bytes cover the magic, the version and a two-byte length, so the reads up to data[9] are
    // in range.
    if (size < 10 || std::memcmp(data, "\x93NUMPY", 6) != 0) return TraceInvalid(kNotOurs);
    const auto major = static_cast<unsigned char>(data[6]);
    std::size_t headerLength = 0, headerStart = 0;
    if (major == 1) {
        // Low byte first: 0x76 0x00 is 118, which puts the numbers at byte 10 + 118 = 128. The
        // casts to unsigned keep bytes of 0x80 and above from turning negative.
        headerLength = static_cast<unsigned char>(data[8]) | static_cast<std::size_t>(static_cast<unsigned char>(data[9])) << 8;
        headerStart = 10;
    } else if ((major == 2 || major == 3) && size >= 12) {
        // Starts from the highest byte, at data[11], and shifts down to data[8], since the length
        // is stored low byte first.
        for (int i = 3; i >= 0; --i)
            headerLength = headerLength << 8 | static_cast<unsigned char>(data[8 + i]);
        headerStart = 12;
    } else {
        return TraceInvalid(kNotOurs);
    }
    // The size is at least headerStart on both paths, so the subtraction cannot wrap; adding the
    // length to headerStart instead might.
    if (headerLength > size - headerStart) return TraceInvalid("the array's header is cut short");
    const std::string_view dict(data + headerStart, headerLength);

    std::string_view descr, fortran, shape;
    if (!DictValue(dict, "descr", descr) || !DictValue(dict, "fortran_order", fortran) ||
        !DictValue(dict, "shape", shape))
        return TraceInvalid(kNotOurs);
    // The value still carries its quotes, so both kinds are compared. Big-endian types such as
    // '>f8' match neither and are refused.
    std::size_t item = 0;
    if (descr == "'<f8'" || descr == "\"<f8\"")
        item = 8;
    else if (descr == "'<f4'" || descr == "\"<f4\"")
        item = 4;
    else
        return TraceInvalid(kNotOurs);
    if (fortran != "False" && fortran != "True") return TraceInvalid(kNotOurs);
    std::uint64_t rows = 0;
    if (!ParseShape(shape, rows)) return TraceInvalid(kNotOurs);
    // Must come before the size is multiplied out and before Fill allocates, because the row count
    // is whatever the file claims.
    if (rows > kMaxTracePairs) return TraceTooLarge();

    const std::size_t bodyStart = headerStart + headerLength;
    const std::size_t bodyBytes = static_cast<std::size_t>(rows) * 3 * item;
    // An exact match is needed: 1000 rows of float64 must leave 24000 bytes. This is what keeps
    // each index Fill uses inside the data.
    if (size - bodyStart != bodyBytes)
        return TraceInvalid(size - bodyStart < bodyBytes ? "the array is cut short" : "the array has bytes past its end");
    const bool ok = item == 8 ? Fill<double>(data + bodyStart, static_cast<std::size_t>(rows), fortran == "True", trace)
                              : Fill<float>(data + bodyStart, static_cast<std::size_t>(rows), fortran == "True", trace);
    if (!ok) return TraceInvalid("the array holds a value that is not a number");
    trace.format = "npy";
    return {};
}

}  // namespace qv
