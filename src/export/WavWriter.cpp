/*
 * Turns pairs of screen values into a 16-bit two-channel PCM WAV, appended to a sink. The pair
 * count is fixed at the start because the header, which holds the sizes, goes out first and is not
 * revisited. Pairs are scaled, gathered in a buffer and flushed when it is full. A failure sticks
 * in m_ok, and Finish succeeds only if exactly the promised count came. The class at the end
 * adapts this to the SampleWriter interface.
 */
#include "export/WavWriter.h"

#include <cstring>

#include "platform/LittleEndian.h"

namespace qv {

namespace {

constexpr std::size_t kBufferBytes = 256 * 1024;  // a multiple of the 4-byte frame

void Put16(std::uint8_t* at, std::uint16_t v) {
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t v) { PutInt32LE(at, static_cast<std::int32_t>(v)); }

}  // namespace

std::uint32_t WavSampleRate(std::int64_t microsecondsPerPair) {
    if (microsecondsPerPair <= 0) return 1;
    // Twice the rate, then halved with rounding: 6 microseconds give 333333, then 333334 / 2 =
    // 166667. Beyond 2000000 microseconds it comes to 0, which is raised to 1.
    const std::int64_t rate = (2000000 / microsecondsPerPair + 1) / 2;
    return rate < 1 ? 1u : static_cast<std::uint32_t>(rate);
}

std::int16_t WavLevel(int screenValue) {
    // Widened first, so a large value is clamped below rather than overflowing an int.
    const std::int64_t v = static_cast<std::int64_t>(screenValue) * kWavCountsPerUnit;
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<std::int16_t>(v);
}

WavWriter::WavWriter(ByteSink& sink, std::uint32_t sampleRate, std::uint64_t pairCount)
    : m_sink(sink), m_sampleRate(sampleRate), m_pairCount(pairCount), m_buffer(kBufferBytes) {}

bool WavWriter::Begin() {
    // WritePairs and Finish call this too; the header goes out once and later calls return the
    // current state.
    if (m_begun) return m_ok;
    m_begun = true;
    if (m_pairCount > kWavMaxPairs) return m_ok = false;
    const auto dataBytes = static_cast<std::uint32_t>(m_pairCount * 4);
    std::uint8_t h[kWavHeaderSize];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 44 - 8 = 36, so 10 pairs give 76.
    Put32(h + 4, static_cast<std::uint32_t>(36 + dataBytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);                // format chunk size
    Put16(h + 20, 1);                 // PCM
    Put16(h + 22, 2);                 // channels
    Put32(h + 24, m_sampleRate);
    Put32(h + 28, m_sampleRate * 4);  // bytes per second
    Put16(h + 32, 4);                 // bytes per frame
    Put16(h + 34, 16);                // bits per sample
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    return m_ok = m_sink.Write(h, sizeof h);
}

bool WavWriter::Flush() {
    // After a failure the bytes are dropped, but m_used still returns to 0, which keeps WritePairs
    // inside the buffer.
    if (m_used > 0 && m_ok) m_ok = m_sink.Write(m_buffer.data(), m_used);
    m_used = 0;
    return m_ok;
}

bool WavWriter::WritePairs(const std::array<const int*, kChannelCount>& channels, std::size_t count) {
    if (!Begin()) return false;
    // Compared by subtraction, as m_written never exceeds m_pairCount and a sum could wrap.
    if (count > m_pairCount - m_written) return m_ok = false;
    for (std::size_t k = 0; k < count && m_ok; ++k) {
        if (m_used + 2 * kChannelCount > m_buffer.size()) Flush();
        std::uint8_t* out = m_buffer.data() + m_used;
        for (int c = 0; c < kChannelCount; ++c)
            Put16(out + 2 * c, static_cast<std::uint16_t>(WavLevel(channels[c][k])));
        m_used += 2 * kChannelCount;
    }
    m_written += count;
    return m_ok;
}

bool WavWriter::Finish() {
    if (!Begin()) return false;
    if (m_written != m_pairCount) m_ok = false;
    return Flush();
}

namespace {

class WavSampleWriter : public SampleWriter {
public:
    explicit WavSampleWriter(ByteSink& sink) : m_sink(sink) {}

    WriteResult Begin(const ExportHeader& header) override {
        // Told apart from a failed write: the export is refused, not the disk.
        if (header.pairCount > kWavMaxPairs) return WriteResult::NotInFormat("too many samples for a WAV file");
        m_wav = std::make_unique<WavWriter>(m_sink, WavSampleRate(header.microsecondsPerPair), header.pairCount);
        return Result(m_wav->Begin());
    }

    WriteResult Pairs(const SampleRun& run) override {
        // m_wav stays null until a Begin accepts the pair count, so pairs sent earlier fail.
        return Result(m_wav && m_wav->WritePairs(run.values, run.count));
    }

    WriteResult Finish() override { return Result(m_wav && m_wav->Finish()); }

private:
    static WriteResult Result(bool ok) { return ok ? WriteResult::Done() : WriteResult::CannotWrite(); }

    ByteSink& m_sink;
    std::unique_ptr<WavWriter> m_wav;
};

}  // namespace

std::unique_ptr<SampleWriter> MakeWavSampleWriter(ByteSink& sink) { return std::make_unique<WavSampleWriter>(sink); }

}  // namespace qv
