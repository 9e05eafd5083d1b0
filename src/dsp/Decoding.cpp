/*
 * Converts raw interleaved bytes to signed pixel heights and derives the results a block is
 * published with. Figures for the V/div and firmware are gathered per channel into a
 * ChannelConversion, which is then applied to each byte. A capture block is converted, measured,
 * stretched at the fast time bases and given its spectrum, in that order; a roll block only adds
 * pairs to the displays. The squeeze changes raw bytes, so it affects a decode only when run
 * before it. Work arrays, averages and the roll position belong to the caller.
 */
#include "dsp/Decoding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/BlockMeasurements.h"
#include "dsp/Spectrum.h"
#include "model/Firmware.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {
namespace {

int SaturateToInt(std::int64_t v) {
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

// Statistics of one channel of the squeeze, and the squeeze itself.
struct FlatStats {
    // These start values lie beyond any byte, so the first Add replaces both.
    int minimum = INT_MAX;
    int maximum = INT_MIN;
    std::int64_t sum = 0;
    void Add(int v) {
        if (v < minimum) minimum = v;
        if (v > maximum) maximum = v;
        sum += v;
    }
};

// Moves x to a third of its distance from mean, truncated toward zero; the
// result lies between x and mean, so a byte stays a byte.
int Squeezed(int x, int mean) { return mean + (x - mean) / 3; }

}  // namespace

int SampleCentre(int firmwareVersion) { return FirmwareOf(firmwareVersion).centre; }

float ScaleFactor(int voltsIndex) {
    return static_cast<float>(0.881824651 * NearestVoltsScale(voltsIndex).converterGain);
}

int ZeroOffsetIndex(int voltsIndex) { return NearestVoltsScale(voltsIndex).zeroSlot; }

int SqueezeThreshold(int voltsIndex) { return NearestVoltsScale(voltsIndex).squeezeThreshold; }

ChannelConversion MakeChannelConversion(int voltsIndex, int firmwareVersion, const int* zeroOffsets,
                                        bool applyOffset) {
    ChannelConversion c;
    c.scale = ScaleFactor(voltsIndex);
    c.centre = SampleCentre(firmwareVersion);
    c.zeroOffset = applyOffset && zeroOffsets ? zeroOffsets[ZeroOffsetIndex(voltsIndex)] : 0;
    return c;
}

// With scale 0.8818, centre 112 and zero offset 3, raw 200 gives 77.6, truncated to 77, then 74.
// The offset comes off after the truncation, so raw 111 to 113 all become -3.
int ConvertSample(const ChannelConversion& conversion, unsigned char raw) {
    const float scaled = conversion.scale * static_cast<float>(static_cast<int>(raw) - conversion.centre);
    const auto value = static_cast<std::int64_t>(scaled);  // truncates toward zero; |scaled| < 1000
    // The offsets come from calibration files: keep an absurd one from
    // overflowing.
    return SaturateToInt(value - static_cast<std::int64_t>(conversion.zeroOffset));
}

void SqueezeFlatSignal(unsigned char* buffer, std::size_t length, const std::array<int, kChannelCount>& voltsIndices,
                       std::size_t first) {
    // Past this check at least one whole pair remains, so the division by pairs below is never by
    // zero.
    if (length <= first || length % 2 != 0 || first % 2 != 0) return;
    std::array<FlatStats, kChannelCount> stats;
    for (std::size_t i = first; i + 1 < length; i += 2)
        for (int c = 0; c < kChannelCount; ++c) stats[c].Add(buffer[i + c]);
    const auto pairs = static_cast<std::int64_t>((length - first) / 2);
    std::array<int, kChannelCount> means{};
    std::array<bool, kChannelCount> flat{};
    for (int c = 0; c < kChannelCount; ++c) {
        // With a mean of 120, a flat channel's 125 becomes 121 and its 118 becomes 120, as 5 / 3
        // is 1 and -2 / 3 is 0. A span equal to the threshold is not flat.
        means[c] = static_cast<int>(stats[c].sum / pairs);
        flat[c] = stats[c].maximum - stats[c].minimum < SqueezeThreshold(voltsIndices[c]);
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (!flat[c]) continue;
        for (std::size_t i = first; i + 1 < length; i += 2)
            buffer[i + c] = static_cast<unsigned char>(Squeezed(buffer[i + c], means[c]));
    }
}

void DecodeBlock(const unsigned char* raw, const DecodeSettings& settings, ReconstructionArrays arrays,
                 DecodedBlock& out, SpectrumAverages* averages) {
    const double interval = CaptureSampleInterval(settings.timeBaseIndex);
    const bool stretched = StretchFactor(settings.timeBaseIndex) > 1;
    const int window = settings.spectrumWindow >= 0 && settings.spectrumWindow < kSpectrumWindowCount
                           ? settings.spectrumWindow
                           : 0;
    out.spectrumWindow = window;
    for (int c = 0; c < kChannelCount; ++c) {
        const DecodeChannel& in = settings.channels[c];
        DecodedChannel& ch = out.channels[c];
        const ChannelConversion conversion = MakeChannelConversion(in.voltsIndex, settings.firmwareVersion,
                                                                   in.zeroOffsets.data(), settings.applyZeroOffsets);
        for (int i = 0; i < kBlockPairs; ++i) ch.samples[i] = ConvertSample(conversion, raw[2 * i + c]);

        // Judged on the raw bytes, where the converter's ends are 0 and 255 whatever the scale and
        // offset.
        ch.overRange = ReachesConverterEnds(raw, kBlockPairs, c);
        // This has to precede the stretch, which overwrites ch.samples: interval is the time
        // between received pairs, not stretched ones.
        ch.measurements = MeasurePixels(ch.samples + kFirstShownPair, kBlockPairs - kFirstShownPair, in.voltsIndex,
                                        interval, ch.overRange);
        if (stretched) {
            // The trace kind is set only here; an unstretched block keeps the value out came with,
            // which is Captured in a fresh DecodedBlock.
            ch.trace = ReconstructFastTimeBase(settings.timeBaseIndex, ch.samples, arrays.work[c]);
            std::memcpy(ch.samples, arrays.work[c], sizeof ch.samples);
        }

        // At the fast time bases ch.samples now holds the stretched trace, so the spectrum is
        // taken from that.
        ch.peak = ComputeWindowedSpectrum(kBlockPairs, ch.samples, static_cast<SpectrumWindow>(window), ch.spectrum);
        if (averages == nullptr) continue;
        SpectrumAverageKey key;
        key.timeBaseIndex = settings.timeBaseIndex;
        key.corrected = settings.applyZeroOffsets;
        key.window = window;
        key.blocks = settings.spectrumAveraging;
        key.voltsIndex = in.voltsIndex;
        key.dcCoupling = in.dcCoupling;
        // The peak found above is that of this block alone, so it is searched again once several
        // blocks are averaged.
        if ((*averages)[c].Add(key, ch.spectrum) > 1) ch.peak = PeakBin(ch.spectrum, kBlockPairs / 2);
    }
}

bool ReachesConverterEnds(const unsigned char* raw, int pairs, int channel, int first) {
    for (int i = std::max(first, 0); i < pairs; ++i) {
        const unsigned char b = raw[2 * i + channel];
        if (b == 0 || b == 255) return true;
    }
    return false;
}

int RollLimit(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).rollLimit; }

int DecodeRollBlock(const unsigned char* buffer, std::size_t bufferSize, int length,
                    const std::array<ChannelConversion, kChannelCount>& conversions, int rollLimit, int rollPos,
                    const std::array<int*, kChannelCount>& displays, int& pairs) {
    constexpr int kDisplayLength = 1024;
    pairs = 0;
    if (rollPos < 0 || rollPos >= kDisplayLength) rollPos = 0;
    // Comparing as signed 64-bit makes a negative length end the loop at once instead of becoming
    // a huge unsigned bound. The second test keeps the CH2 byte inside the buffer.
    for (std::size_t i = 2; static_cast<std::int64_t>(i) < length && i + 1 < bufferSize; i += 2) {
        for (int c = 0; c < kChannelCount; ++c) displays[c][rollPos] = ConvertSample(conversions[c], buffer[i + c]);
        ++pairs;
        ++rollPos;
        // With rollLimit 250, the pair after position 250 goes to 0. Once the display has filled,
        // the returned index is the oldest pair's, where MeasureRoll starts.
        if (rollPos > rollLimit || rollPos >= kDisplayLength) rollPos = 0;
    }
    return rollPos;
}

}  // namespace qv
