/*
 * Streams an export as a NumPy array. Begin writes the header made by NpyHeader, Pairs turns each
 * run into rows in a buffer that goes to the sink when full, and Finish sends the rest. One flag,
 * m_ok, carries the first failure through the later calls, so the sink gets no more bytes after
 * it. The count of pairs must match the header's exactly, as the shape is already written by then.
 */
#include "export/NpyWriter.h"

#include <cstring>
#include <vector>

namespace qv {

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the .npy writer copies the machine's floats, which must be little-endian like the file's"
#endif

class NpySampleWriter : public SampleWriter {
public:
    NpySampleWriter(ByteSink& sink, const ExportOptions& options) : m_sink(sink), m_float32(options.float32) {}

    WriteResult Begin(const ExportHeader& header) override {
        m_header = header;
        m_header.comments.clear();  // no place in an array
        const std::string text = NpyHeader(header.pairCount, m_float32);
        m_begun = true;
        return Result(m_ok = m_sink.Write(text.data(), text.size()));
    }

    WriteResult Pairs(const SampleRun& run) override {
        // Too many pairs fail before any row of the run is buffered. As m_written never passes
        // pairCount, the subtraction cannot wrap.
        if (!m_begun || run.count > m_header.pairCount - m_written) m_ok = false;
        if (!m_ok) return Result(false);
        if (m_float32)
            Put<float>(run);
        else
            Put<double>(run);
        m_written += run.count;
        return Result(m_ok);
    }

    WriteResult Finish() override {
        // Missing pairs clear m_ok first, so the Flush that follows drops the buffered rows
        // instead of writing them.
        if (!m_begun || m_written != m_header.pairCount) m_ok = false;
        return Result(Flush());
    }

private:
    static WriteResult Result(bool ok) { return ok ? WriteResult::Done() : WriteResult::CannotWrite(); }

    // The rows of a run in the buffer, handed over whenever it is full.
    template <typename F>
    void Put(const SampleRun& run) {
        constexpr std::size_t kRow = 3 * sizeof(F);
        // Rounded down to whole rows, so that no row is split: 10922 rows of 24 bytes make 262128,
        // or 21845 rows of 12 bytes make 262140. Allocated at the first run and then reused.
        if (m_buffer.empty()) m_buffer.resize(kBufferBytes / kRow * kRow);
        for (std::size_t k = 0; k < run.count && m_ok; ++k) {
            // If this flush fails, the row still goes into the emptied buffer, and the loop then
            // stops on m_ok.
            if (m_used + kRow > m_buffer.size()) Flush();
            const F row[3] = {static_cast<F>(m_header.Seconds(run.firstPair + k)),
                              static_cast<F>(m_header.Volts(0, run.values[0][k])),
                              static_cast<F>(m_header.Volts(1, run.values[1][k]))};
            std::memcpy(m_buffer.data() + m_used, row, kRow);
            m_used += kRow;
        }
    }

    // The buffer is emptied even when nothing was written, so Put has room for its row after a
    // failure.
    bool Flush() {
        if (m_used > 0 && m_ok) m_ok = m_sink.Write(m_buffer.data(), m_used);
        m_used = 0;
        return m_ok;
    }

    ByteSink& m_sink;
    bool m_float32;
    ExportHeader m_header;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_written = 0;
    bool m_begun = false;
    bool m_ok = true;
};

}  // namespace

std::string NpyHeader(std::uint64_t rows, bool float32) {
    std::string dict = std::string("{'descr': '") + (float32 ? "<f4" : "<f8") +
                       "', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", 3), }";
    // Magic (6), version (2), length (2), the dict, spaces, a line end.
    const std::size_t unpadded = 10 + dict.size() + 1;
    // For 1000 rows of float64 the dict has 62 characters, so unpadded is 73 and 55 spaces bring
    // the header to 128 bytes. The outer remainder adds nothing, rather than 64, when the length
    // already fits.
    dict.append((64 - unpadded % 64) % 64, ' ');
    dict += '\n';
    // The length is given because the version ends in a zero byte, at which a plain C string would
    // stop.
    std::string header("\x93NUMPY\x01\x00", 8);
    // The length counts the dict with its padding and line end but not the 10 bytes before it, low
    // byte first: 118 is written as 0x76 0x00.
    header += static_cast<char>(dict.size() & 0xff);
    header += static_cast<char>(dict.size() >> 8);
    return header + dict;
}

std::unique_ptr<SampleWriter> MakeNpySampleWriter(ByteSink& sink, const ExportOptions& options) {
    return std::make_unique<NpySampleWriter>(sink, options);
}

}  // namespace qv
