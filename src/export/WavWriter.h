#pragma once
// Streaming WAV of the two channels: PCM, two channels (left CH1, right
// CH2), 16 bits, one frame per sample pair at the log's pair rate. The
// header comes first and holds the sizes, so the number of pairs is given
// up front; memory stays at one output buffer whatever the length.
//
// Levels are the screen values scaled by kWavCountsPerUnit: one division
// (50 screen units) is 3200 counts, so the full 16-bit range spans about
// +-10 divisions, more than any raw level converts to; anything beyond is
// limited to the range. Volts per division are not part of a WAV: the CSV
// carries volts.
//
//     qv::WavWriter wav(sink, qv::WavSampleRate(250), pairCount);
//     if (!wav.Begin()) ...              // too long for a WAV, or the sink failed
//     wav.WritePairs({ch1, ch2}, count);   // screen values, in order
//     wav.Finish();                      // false unless exactly pairCount were written
//
// MakeWavSampleWriter is the same WAV behind the export interface
// (SampleWriter.h): the rate from the header's time step, the pair count
// from its pairCount; the header's comments, names and volts have no place
// in a WAV.
//
// Toolkit-free. Thread-compatible: one writer per thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "export/ByteSink.h"
#include "export/SampleWriter.h"
#include "model/FrontPanel.h"

namespace qv {

constexpr int kWavCountsPerUnit = 64;
constexpr std::size_t kWavHeaderSize = 44;
// Frames of 4 bytes that fit a WAV's 32-bit sizes.
constexpr std::uint64_t kWavMaxPairs = (0xFFFFFFFFull - kWavHeaderSize) / 4;

// Frames per second for a time per pair, rounded to the nearest hertz
// (exact for every recording time base); at least 1.
std::uint32_t WavSampleRate(std::int64_t microsecondsPerPair);

// The 16-bit level of a screen value.
std::int16_t WavLevel(int screenValue);

class WavWriter {
public:
    WavWriter(ByteSink& sink, std::uint32_t sampleRate, std::uint64_t pairCount);
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Writes the 44-byte header. False when pairCount exceeds kWavMaxPairs
    // or the sink failed.
    bool Begin();
    // False past pairCount pairs in all, or when the sink failed.
    bool WritePairs(const std::array<const int*, kChannelCount>& channels, std::size_t count);
    bool Finish();

private:
    bool Flush();

    ByteSink& m_sink;
    std::uint32_t m_sampleRate;
    std::uint64_t m_pairCount;
    std::uint64_t m_written = 0;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0;
    bool m_begun = false;
    bool m_ok = true;
};

std::unique_ptr<SampleWriter> MakeWavSampleWriter(ByteSink& sink);

}  // namespace qv
