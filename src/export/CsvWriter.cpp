/*
 * Formats the log's sample pairs as text rows in one memory buffer and hands that buffer to a
 * ByteSink whenever the next piece would not fit. Times and volts go from integers to decimal text
 * without passing through floating point; volts usually come from a table the constructor fills
 * for the channel's scale. A failed sink write is remembered in m_ok, after which buffered bytes
 * are dropped, so a caller may ignore single results and rely on the last one. The SampleWriter
 * adapter at the end builds its CsvWriter in Begin, so Begin has to come before Pairs and Finish.
 */
#include "export/CsvWriter.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Output is handed to the sink in pieces of this size.
constexpr std::size_t kBufferBytes = 256 * 1024;
// Longest row: a block number and three 64-bit fixed-point numbers (a
// cached volts text is copied as its whole 8-byte slot), separators, a line
// end.
constexpr std::size_t kMaxRowBytes = 4 * 24;

// Writes value / 10^decimals at out; returns the end. value may be negative.
char* PutFixed(char* out, std::int64_t value, int decimals, char point) {
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and
    // negating it signed would overflow.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0) *out++ = '-';
    // A 64-bit magnitude takes at most 20 digits, but the zero padding fills decimals + 1 places,
    // so decimals may be at most 23.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n <= decimals) digits[n++] = '0';  // at least one digit before the point
    // The digits were collected lowest first and are now written backwards, the mark following the
    // digit at index decimals. For -40 with 3 decimals the padded digits read 0040, which gives
    // "-0.040".
    for (int i = n - 1; i >= 0; --i) {
        *out++ = digits[i];
        if (i == decimals && decimals > 0) *out++ = point;
    }
    return out;
}

// The numbers 00 to 99 side by side, so the text of v starts at offset 2 * v: 42 is at offset 84.
constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// v must be below 100, or the copy reads past the table.
char* PutTwo(char* out, unsigned v) {
    std::memcpy(out, kTwoDigits + 2 * v, 2);
    return out + 2;
}

// Microseconds as seconds with six decimals: the time column, the widest and
// most frequent number, formatted without a division per digit.
char* PutMicroseconds(char* out, std::uint64_t micros, char point) {
    // For 1234567 the seconds are 1 and the fraction is 234567, written as the pairs 23, 45 and
    // 67: "1.234567". The pairs keep leading zeros, so the fraction has six digits even for 1
    // microsecond.
    std::uint64_t seconds = micros / 1000000;
    const auto fraction = static_cast<unsigned>(micros % 1000000);
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + seconds % 10);
        seconds /= 10;
    } while (seconds != 0);
    while (n > 0) *out++ = digits[--n];
    *out++ = point;
    out = PutTwo(out, fraction / 10000);
    out = PutTwo(out, fraction / 100 % 100);
    return PutTwo(out, fraction % 100);
}

// An unsigned decimal: the block column.
char* PutUnsigned(char* out, std::uint64_t value) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace

std::string FixedPointText(std::int64_t value, int decimals, char point) {
    char text[32];
    return std::string(text, PutFixed(text, value, decimals, point));
}

// Refuses characters that could also be part of a number or end a line. The point is refused as a
// separator even beside a decimal comma. A semicolon with a decimal comma passes; a comma for both
// fails the last test.
bool CsvOptionsReadable(const CsvOptions& options) {
    const auto inNumbers = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '\n' || c == '\r' || c == '\0';
    };
    if (options.decimal != '.' && options.decimal != ',') return false;
    if (inNumbers(options.separator) || options.separator == '.') return false;
    return options.separator != options.decimal;
}

CsvWriter::CsvWriter(ByteSink& sink, const CsvScale& scale, const CsvOptions& options)
    : m_sink(sink), m_scale(scale), m_options(options), m_buffer(kBufferBytes) {
    for (int c = 0; c < kChannelCount; ++c) {
        // Slot v holds the text of screen value v - 512. At 20 mV per unit, slot 0 is -10240 mV,
        // or "-10.240", whose 7 characters fit the 8-byte slot.
        for (int v = 0; v < kCachedValues; ++v) {
            VoltsText& t = m_voltsText[c][static_cast<std::size_t>(v)];
            char text[32];
            const char* end =
                PutFixed(text, (v - kCachedValues / 2) * std::int64_t{scale.millivoltsPerUnit[c]}, 3, options.decimal);
            // A text too long for its slot (no V/div gives one) stays uncached.
            const auto length = static_cast<std::size_t>(end - text);
            t.length = static_cast<std::uint8_t>(length <= sizeof t.text ? length : 0);
            std::memcpy(t.text, text, std::min(length, sizeof t.text));
        }
    }
}

// Gives the same text whether it comes from the table or from PutFixed, which serves values
// outside -512 .. 511 and slots of length 0.
char* CsvWriter::PutVolts(char* out, int channel, int value) const {
    const int slot = value + kCachedValues / 2;
    if (slot >= 0 && slot < kCachedValues) {
        const VoltsText& t = m_voltsText[channel][static_cast<std::size_t>(slot)];
        if (t.length != 0) {
            // The bytes copied beyond t.length do no harm: the next separator or line end goes
            // over them, or they lie past m_used.
            std::memcpy(out, t.text, sizeof t.text);  // whole slot: one fixed-size copy
            return out + t.length;
        }
    }
    return PutFixed(out, value * std::int64_t{m_scale.millivoltsPerUnit[channel]}, 3, m_options.decimal);
}

char* CsvWriter::PutSeconds(char* out, std::uint64_t micros) const {
    return PutMicroseconds(out, micros, m_options.decimal);
}

// The buffer grows only for a single piece larger than all of it, and is empty by then because
// Flush ran first. Growing may move the buffer, so take pointers into it after this call.
void CsvWriter::Reserve(std::size_t bytes) {
    if (m_used + bytes > m_buffer.size()) Flush();
    if (bytes > m_buffer.size()) m_buffer.resize(bytes);
}

bool CsvWriter::Flush() {
    if (m_used > 0 && m_ok) m_ok = m_sink.Write(m_buffer.data(), m_used);
    // Reset after a failure too, so that later rows still find room in the buffer. The sink is not
    // called again once m_ok is false.
    m_used = 0;
    return m_ok;
}

bool CsvWriter::WriteComment(const std::string& text) {
    std::size_t start = 0;
    // Runs at least once, so an empty text still gives a "# " line, and a text ending in a line
    // break gives an empty comment line after it.
    do {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::size_t length = end - start;
        Reserve(length + 3);
        std::memcpy(m_buffer.data() + m_used, "# ", 2);
        std::memcpy(m_buffer.data() + m_used + 2, text.data() + start, length);
        m_buffer[m_used + 2 + length] = '\n';
        m_used += length + 3;
        start = end + 1;
    } while (start <= text.size());
    return m_ok;
}

bool CsvWriter::WriteColumnNames() { return WriteColumnNames({"CH1", "CH2"}); }

bool CsvWriter::WriteColumnNames(const std::array<std::string, kChannelCount>& channelNames) {
    const char sep = m_options.separator;
    std::string row = m_options.blockColumn ? std::string("block") + sep + "time_s" : "time_s";
    for (const std::string& name : channelNames) {
        row += sep;
        // Only ASCII letters are lowered, whatever the locale. ReadCsvTrace raises them again, so
        // "CH1" becomes "ch1_V" and comes back as "CH1".
        for (const char c : name) row += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        row += "_V";
    }
    row += '\n';
    Reserve(row.size());
    std::memcpy(m_buffer.data() + m_used, row.data(), row.size());
    m_used += row.size();
    return m_ok;
}

bool CsvWriter::WritePairs(std::uint64_t firstIndex, const std::array<const int*, kChannelCount>& channels,
                           std::size_t count) {
    return WriteBlockPairs(0, firstIndex, channels, count);
}

bool CsvWriter::WriteBlockPairs(std::uint64_t block, std::uint64_t firstIndex,
                                const std::array<const int*, kChannelCount>& channels, std::size_t count) {
    const auto step = static_cast<std::uint64_t>(m_scale.microsecondsPerPair);
    const char sep = m_options.separator;
    for (std::size_t k = 0; k < count && m_ok; ++k) {
        // Checked once per row against the longest possible row, so the Put functions below need
        // no bounds checks. If this flush fails, the row is still formatted and the loop stops
        // before the next one.
        if (m_used + kMaxRowBytes > m_buffer.size()) Flush();
        char* out = m_buffer.data() + m_used;
        if (m_options.blockColumn) {
            out = PutUnsigned(out, block);
            *out++ = sep;
        }
        // Unsigned: a time past the 64-bit range wraps rather than overflowing.
        out = PutSeconds(out, (firstIndex + k) * step);
        for (int c = 0; c < kChannelCount; ++c) {
            *out++ = sep;
            out = PutVolts(out, c, channels[c][k]);
        }
        *out++ = '\n';
        m_used = static_cast<std::size_t>(out - m_buffer.data());
    }
    return m_ok;
}

// Only empties the buffer; committing a FileSink stays with its owner. Nothing flushes on
// destruction, so rows still buffered are lost without this call.
bool CsvWriter::Finish() { return Flush(); }

namespace {

// The CSV as an export format: the writer is made at Begin, when the scale
// is known.
class CsvSampleWriter : public SampleWriter {
public:
    CsvSampleWriter(ByteSink& sink, const CsvOptions& options) : m_sink(sink), m_options(options) {}

    WriteResult Begin(const ExportHeader& header) override {
        static const char kOptionsError[] =
            "this separator and decimal mark would give numbers that cannot be read back "
            "(a decimal comma needs a semicolon or a tab between the columns)";
        // Checked before the writer exists, so a refused header puts no byte into the sink.
        if (!CsvOptionsReadable(m_options))
            return WriteResult::NotInFormat(kOptionsError);
        CsvScale scale;
        scale.microsecondsPerPair = header.microsecondsPerPair;
        std::array<std::string, kChannelCount> names;
        for (int c = 0; c < kChannelCount; ++c) {
            scale.millivoltsPerUnit[c] = header.channels[c].millivoltsPerUnit;
            names[c] = header.channels[c].name;
        }
        m_csv = std::make_unique<CsvWriter>(m_sink, scale, m_options);
        // The results can be ignored here, since a failure stays in m_ok and WriteColumnNames
        // returns it.
        for (const std::string& line : header.comments) m_csv->WriteComment(line);
        return Result(m_csv->WriteColumnNames(names));
    }

    WriteResult Pairs(const SampleRun& run) override {
        // Without a writer, because Begin was not called or refused the options, the run is
        // reported as not written.
        if (!m_csv) return WriteResult::CannotWrite();
        return Result(m_csv->WriteBlockPairs(run.block, run.firstPair, run.values, run.count));
    }

    WriteResult Finish() override { return Result(m_csv && m_csv->Finish()); }

private:
    static WriteResult Result(bool ok) { return ok ? WriteResult::Done() : WriteResult::CannotWrite(); }

    ByteSink& m_sink;
    CsvOptions m_options;
    std::unique_ptr<CsvWriter> m_csv;
};

}  // namespace

// The sink is kept by reference and must outlive the writer. The options are not judged until
// Begin.
std::unique_ptr<SampleWriter> MakeCsvSampleWriter(ByteSink& sink, const CsvOptions& options) {
    return std::make_unique<CsvSampleWriter>(sink, options);
}

}  // namespace qv
