// Our CSV read back: comment lines ("# " and the text), the column names
// (which also tell the separator), then one row per pair. Numbers take the
// decimal mark of the file: a point, or a comma where the separator is not
// one. A row may end in "\r\n", as a spreadsheet that saved the file again
// writes it.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "export/TraceFormatReaders.h"

namespace qv {

namespace {

// A number's decimal text as mantissa * 10^-decimals, when it fits: the time
// column's step is taken from these exactly (0.100400 - 0.100000 is 400 us,
// not the doubles' 400.0000000000001 us).
struct ExactDecimal {
    bool exact = false;
    std::int64_t mantissa = 0;
    int decimals = 0;
};

std::string Where(std::size_t line, const char* what) { return "line " + std::to_string(line) + ": " + what; }

// A number of the table: an optional sign, digits with at most one decimal
// mark, an optional exponent. Locale-independent.
bool ParseNumber(std::string_view text, char decimal, double& value, ExactDecimal* exact) {
    char buffer[64];
    std::size_t n = 0;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') buffer[n++] = '-';
        ++i;
    }
    ExactDecimal d;
    d.exact = true;
    int digits = 0;
    int significant = 0;
    bool point = false;
    bool exponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (n + 2 >= sizeof buffer) return false;
        if (c >= '0' && c <= '9' && !exponent) {
            ++digits;
            if (significant > 0 || c != '0') ++significant;
            if (significant > 18) d.exact = false;
            if (d.exact) {
                d.mantissa = d.mantissa * 10 + (c - '0');
                if (point) ++d.decimals;
            }
            buffer[n++] = c;
        } else if (c == decimal && !point && !exponent) {
            point = true;
            buffer[n++] = '.';
        } else if ((c == 'e' || c == 'E') && !exponent && digits > 0) {
            exponent = true;
            d.exact = false;
            buffer[n++] = 'e';
            if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) buffer[n++] = text[++i];
            if (i + 1 >= text.size()) return false;
        } else if (c >= '0' && c <= '9') {
            buffer[n++] = c;  // an exponent's digits
        } else {
            return false;
        }
    }
    if (digits == 0) return false;
    const std::from_chars_result r = std::from_chars(buffer, buffer + n, value);
    if (r.ec != std::errc() || r.ptr != buffer + n) return false;
    if (exact) {
        if (text[0] == '-') d.mantissa = -d.mantissa;
        *exact = d;
    }
    return true;
}

// b - a in seconds, exactly where both are exact decimals.
double Step(const ExactDecimal& a, double aValue, const ExactDecimal& b, double bValue) {
    static constexpr double kPowers[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (a.exact && b.exact && a.decimals <= 18 && b.decimals <= 18) {
        std::int64_t ma = a.mantissa, mb = b.mantissa;
        const int decimals = a.decimals > b.decimals ? a.decimals : b.decimals;
        // Aligned to the longer fraction, while the shift fits: a time
        // step's numbers are small, anything else takes the doubles.
        const auto shift = [](std::int64_t& m, int by) {
            for (; by > 0; --by) {
                if (m > INT64_MAX / 10 || m < INT64_MIN / 10) return false;
                m *= 10;
            }
            return true;
        };
        const bool fits = shift(ma, decimals - a.decimals) && shift(mb, decimals - b.decimals) &&
                          !(ma < 0 && mb > INT64_MAX + ma) && !(ma > 0 && mb < INT64_MIN + ma);
        if (fits) {
            const std::int64_t diff = mb - ma;
            if (diff > -(std::int64_t{1} << 53) && diff < (std::int64_t{1} << 53))
                return static_cast<double>(diff) / kPowers[decimals];
        }
    }
    return bValue - aValue;
}

// The fields of a line between sep, into fields (at most max + 1 of them,
// so that too many is seen).
std::size_t Split(std::string_view line, char sep, std::string_view* fields, std::size_t max) {
    std::size_t n = 0;
    std::size_t start = 0;
    while (n <= max) {
        const std::size_t end = line.find(sep, start);
        fields[n++] = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return n;
}

// "ch1_V" is channel "CH1".
bool ChannelName(std::string_view field, std::string& name) {
    if (field.size() < 3 || field.substr(field.size() - 2) != "_V") return false;
    name.clear();
    for (const char c : field.substr(0, field.size() - 2))
        name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return true;
}

}  // namespace

TraceReadResult ReadCsvTrace(const char* data, std::size_t size, TraceFile& trace) {
    std::string_view text(data, size);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a spreadsheet's byte-order mark

    bool named = false;
    bool blockColumn = false;
    char sep = ',';
    char decimal = '.';
    std::size_t columns = 0;
    std::uint64_t block = 0;
    ExactDecimal firstTime, secondTime;
    double firstSeconds = 0, secondSeconds = 0;
    std::size_t timedRows = 0;  // rows of the first block, up to 2

    std::size_t lineNumber = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (!named) {
                line.remove_prefix(1);
                if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
                trace.comments.emplace_back(line);
            }
            continue;
        }
        std::string_view fields[5];
        if (!named) {
            // The column names: "time_s" first, or after "block", and the
            // character after that word is the separator.
            const std::string_view first = line.substr(0, 5) == "block" ? "block" : "time_s";
            if (line.substr(0, first.size()) != first || line.size() <= first.size())
                return TraceInvalid(Where(lineNumber, "not a table of time and volts"));
            sep = line[first.size()];
            if (sep != ',' && sep != ';' && sep != '\t')
                return TraceInvalid(Where(lineNumber, "not a table of time and volts"));
            decimal = sep == ',' ? '.' : ',';
            blockColumn = first == "block";
            columns = blockColumn ? 4 : 3;
            if (Split(line, sep, fields, 4) != columns || fields[columns - 3] != "time_s")
                return TraceInvalid(Where(lineNumber, "not a table of time and volts"));
            for (int c = 0; c < kChannelCount; ++c)
                if (!ChannelName(fields[columns - 2 + static_cast<std::size_t>(c)],
                                 trace.channelNames[static_cast<std::size_t>(c)]))
                    return TraceInvalid(Where(lineNumber, "not a table of time and volts"));
            named = true;
            continue;
        }
        if (Split(line, sep, fields, 4) != columns) return TraceInvalid(Where(lineNumber, "not three numbers"));
        if (trace.Count() >= kMaxTracePairs) return TraceTooLarge();
        std::size_t f = 0;
        if (blockColumn) {
            std::uint64_t number = 0;
            const std::string_view b = fields[f++];
            const std::from_chars_result r = std::from_chars(b.data(), b.data() + b.size(), number);
            if (b.empty() || r.ec != std::errc() || r.ptr != b.data() + b.size())
                return TraceInvalid(Where(lineNumber, "not a block number"));
            if (trace.blockStarts.empty() || number != block) trace.blockStarts.push_back(trace.Count());
            block = number;
        }
        double seconds = 0;
        ExactDecimal exact;
        if (!ParseNumber(fields[f++], decimal, seconds, &exact) &&
            !(decimal == ',' && ParseNumber(fields[f - 1], '.', seconds, &exact)))
            return TraceInvalid(Where(lineNumber, "not a number"));
        if (timedRows == 0) {
            firstTime = exact;
            firstSeconds = seconds;
            timedRows = 1;
        } else if (timedRows == 1 && trace.blockStarts.size() <= 1) {
            secondTime = exact;
            secondSeconds = seconds;
            timedRows = 2;
        }
        for (int c = 0; c < kChannelCount; ++c) {
            double volts = 0;
            // Where the separator is not a comma, either mark is a decimal
            // one: a file edited by hand may have both.
            if (!ParseNumber(fields[f], decimal, volts, nullptr) &&
                !(decimal == ',' && ParseNumber(fields[f], '.', volts, nullptr)))
                return TraceInvalid(Where(lineNumber, "not a number"));
            trace.volts[static_cast<std::size_t>(c)].push_back(volts);
            ++f;
        }
    }
    if (!named) return TraceInvalid("not a table of time and volts");
    trace.format = "csv";
    trace.startSeconds = firstSeconds;
    trace.secondsPerPair = timedRows == 2 ? Step(firstTime, firstSeconds, secondTime, secondSeconds) : 0;
    return {};
}

}  // namespace qv
