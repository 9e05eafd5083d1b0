#include "dsp/Decoding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/BlockMeasurements.h"
#include "dsp/Spectrum.h"
#include "screen/ScreenTables.h"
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

int SampleCentre(int firmwareVersion) { return static_cast<unsigned>(firmwareVersion) > 109u ? 112 : 64; }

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

int ConvertSample(const ChannelConversion& conversion, unsigned char raw) {
    const float scaled = conversion.scale * static_cast<float>(static_cast<int>(raw) - conversion.centre);
    const auto value = static_cast<std::int64_t>(scaled);  // truncates toward zero; |scaled| < 1000
    // The offsets come from calibration files: keep an absurd one from
    // overflowing.
    return SaturateToInt(value - static_cast<std::int64_t>(conversion.zeroOffset));
}

void SqueezeFlatSignal(unsigned char* buffer, std::size_t length, int ch1VoltsIndex, int ch2VoltsIndex) {
    if (length <= 10 || length % 2 != 0) return;
    const int threshold1 = SqueezeThreshold(ch1VoltsIndex);
    const int threshold2 = SqueezeThreshold(ch2VoltsIndex);

    FlatStats ch1, ch2;
    for (std::size_t i = 10; i + 1 < length; i += 2) {
        ch1.Add(buffer[i]);
        ch2.Add(buffer[i + 1]);
    }
    const auto pairs = static_cast<std::int64_t>((length - 10) / 2);
    const int mean1 = static_cast<int>(ch1.sum / pairs);
    const int mean2 = static_cast<int>(ch2.sum / pairs);
    const bool flat1 = ch1.maximum - ch1.minimum < threshold1;
    const bool flat2 = ch2.maximum - ch2.minimum < threshold2;
    if (!flat1 && !flat2) return;

    for (std::size_t i = 0; i + 1 < length; i += 2) {
        if (flat1) buffer[i] = static_cast<unsigned char>(Squeezed(buffer[i], mean1));
        if (flat2) buffer[i + 1] = static_cast<unsigned char>(Squeezed(buffer[i + 1], mean2));
    }
}

void DecodeBlock(const unsigned char* raw, const DecodeSettings& settings, ReconstructionArrays arrays,
                 DecodedBlock& out, SpectrumAverages* averages) {
    const DecodeChannel& in1 = settings.channels[0];
    const DecodeChannel& in2 = settings.channels[1];
    const ChannelConversion ch1 = MakeChannelConversion(in1.voltsIndex, settings.firmwareVersion,
                                                        in1.zeroOffsets.data(), settings.applyZeroOffsets);
    const ChannelConversion ch2 = MakeChannelConversion(in2.voltsIndex, settings.firmwareVersion,
                                                        in2.zeroOffsets.data(), settings.applyZeroOffsets);
    for (int i = 0; i < kBlockPairs; ++i) {
        out.ch1[i] = ConvertSample(ch1, raw[2 * i]);
        out.ch2[i] = ConvertSample(ch2, raw[2 * i + 1]);
    }

    out.ch1OverRange = ReachesConverterEnds(raw, kBlockPairs, 0);
    out.ch2OverRange = ReachesConverterEnds(raw, kBlockPairs, 1);
    const double interval = CaptureSampleInterval(settings.timeBaseIndex);
    out.ch1Measurements = MeasurePixels(out.ch1 + kFirstShownPair, kBlockPairs - kFirstShownPair,
                                        in1.voltsIndex, interval, out.ch1OverRange);
    out.ch2Measurements = MeasurePixels(out.ch2 + kFirstShownPair, kBlockPairs - kFirstShownPair,
                                        in2.voltsIndex, interval, out.ch2OverRange);

    if (StretchFactor(settings.timeBaseIndex) > 1) {
        out.ch1Trace = ReconstructFastTimeBase(settings.timeBaseIndex, out.ch1, arrays.ch1Work);
        out.ch2Trace = ReconstructFastTimeBase(settings.timeBaseIndex, out.ch2, arrays.ch2Work);
        std::memcpy(out.ch1, arrays.ch1Work, sizeof out.ch1);
        std::memcpy(out.ch2, arrays.ch2Work, sizeof out.ch2);
    }

    const int window = settings.spectrumWindow >= 0 && settings.spectrumWindow < kSpectrumWindowCount
                           ? settings.spectrumWindow
                           : 0;
    out.spectrumWindow = window;
    out.ch1Peak = ComputeWindowedSpectrum(kBlockPairs, out.ch1, static_cast<SpectrumWindow>(window), out.ch1Spectrum);
    out.ch2Peak = ComputeWindowedSpectrum(kBlockPairs, out.ch2, static_cast<SpectrumWindow>(window), out.ch2Spectrum);
    if (averages == nullptr) return;
    SpectrumAverageKey key;
    key.timeBaseIndex = settings.timeBaseIndex;
    key.corrected = settings.applyZeroOffsets;
    key.window = window;
    key.blocks = settings.spectrumAveraging;
    key.voltsIndex = in1.voltsIndex;
    key.dcCoupling = in1.dcCoupling;
    if (averages->ch1.Add(key, out.ch1Spectrum) > 1) out.ch1Peak = PeakBin(out.ch1Spectrum, kBlockPairs / 2);
    key.voltsIndex = in2.voltsIndex;
    key.dcCoupling = in2.dcCoupling;
    if (averages->ch2.Add(key, out.ch2Spectrum) > 1) out.ch2Peak = PeakBin(out.ch2Spectrum, kBlockPairs / 2);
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
                    const ChannelConversion& ch1Conversion, const ChannelConversion& ch2Conversion,
                    int rollLimit, int rollPos, int* ch1, int* ch2, int& pairs) {
    constexpr int kDisplayLength = 1024;
    pairs = 0;
    if (rollPos < 0 || rollPos >= kDisplayLength) rollPos = 0;
    for (std::size_t i = 2; static_cast<std::int64_t>(i) < length && i + 1 < bufferSize; i += 2) {
        ch1[rollPos] = ConvertSample(ch1Conversion, buffer[i]);
        ch2[rollPos] = ConvertSample(ch2Conversion, buffer[i + 1]);
        ++pairs;
        ++rollPos;
        if (rollPos > rollLimit || rollPos >= kDisplayLength) rollPos = 0;
    }
    return rollPos;
}

}  // namespace qv
