#include "export/CsvWriter.h"

#include <cstring>

namespace qv {

namespace {

// Output is handed to the sink in pieces of this size.
constexpr std::size_t kBufferBytes = 256 * 1024;
// Longest row: two 64-bit fixed-point numbers and one more, separators, a line end.
constexpr std::size_t kMaxRowBytes = 3 * 24;

// Writes value / 10^decimals at out; returns the end. value may be negative.
char* PutFixed(char* out, std::int64_t value, int decimals) {
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    if (value < 0) *out++ = '-';
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n <= decimals) digits[n++] = '0';  // at least one digit before the point
    for (int i = n - 1; i >= 0; --i) {
        *out++ = digits[i];
        if (i == decimals && decimals > 0) *out++ = '.';
    }
    return out;
}

}  // namespace

std::string FixedPointText(std::int64_t value, int decimals) {
    char text[32];
    return std::string(text, PutFixed(text, value, decimals));
}

CsvWriter::CsvWriter(ByteSink& sink, const CsvScale& scale) : m_sink(sink), m_scale(scale), m_buffer(kBufferBytes) {}

void CsvWriter::Reserve(std::size_t bytes) {
    if (m_used + bytes > m_buffer.size()) Flush();
    if (bytes > m_buffer.size()) m_buffer.resize(bytes);
}

bool CsvWriter::Flush() {
    if (m_used > 0 && m_ok) m_ok = m_sink.Write(m_buffer.data(), m_used);
    m_used = 0;
    return m_ok;
}

bool CsvWriter::WriteComment(const std::string& text) {
    std::size_t start = 0;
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

bool CsvWriter::WriteColumnNames() {
    const std::size_t length = std::strlen(kCsvColumnNames);
    Reserve(length + 1);
    std::memcpy(m_buffer.data() + m_used, kCsvColumnNames, length);
    m_buffer[m_used + length] = '\n';
    m_used += length + 1;
    return m_ok;
}

bool CsvWriter::WritePairs(std::uint64_t firstIndex, const int* ch1, const int* ch2, std::size_t count) {
    const auto step = static_cast<std::uint64_t>(m_scale.microsecondsPerPair);
    const std::int64_t mv1 = m_scale.ch1MillivoltsPerUnit;
    const std::int64_t mv2 = m_scale.ch2MillivoltsPerUnit;
    for (std::size_t k = 0; k < count && m_ok; ++k) {
        if (m_used + kMaxRowBytes > m_buffer.size()) Flush();
        char* out = m_buffer.data() + m_used;
        // Unsigned: a time past the int64 range wraps rather than overflowing.
        out = PutFixed(out, static_cast<std::int64_t>((firstIndex + k) * step), 6);
        *out++ = ',';
        out = PutFixed(out, ch1[k] * mv1, 3);
        *out++ = ',';
        out = PutFixed(out, ch2[k] * mv2, 3);
        *out++ = '\n';
        m_used = static_cast<std::size_t>(out - m_buffer.data());
    }
    return m_ok;
}

bool CsvWriter::Finish() { return Flush(); }

}  // namespace qv
