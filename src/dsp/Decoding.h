#pragma once
// Raw instrument levels to screen values: signed heights in pixels (50 per
// division) above each channel's zero line, corrected by the zero-level
// calibration. Capture blocks and stream slices are decoded 512 pairs at a
// time (then stretched at the fast time bases and given a spectrum); roll
// blocks append their pairs to the roll display. Toolkit-free.

#include <array>
#include <cstddef>

#include "dsp/Measurements.h"
#include "dsp/Reconstruction.h"
#include "dsp/SpectrumAverage.h"
#include "model/FrontPanel.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {

constexpr int kZeroOffsetCount = 6;
// A channel's zero offsets from the instrument's calibration, one for each
// of the ranges ZeroOffsetIndex names.
using ZeroOffsets = std::array<int, kZeroOffsetCount>;
// Bytes of a capture block or stream slice that a decode reads.
constexpr std::size_t kBlockBytes = 1024;

// Centre level of the raw bytes: the firmware's row's (model/Firmware.h),
// the row of no instrument before identification (-1).
int SampleCentre(int firmwareVersion);
// 0.881824651 times the channel gain, as a single-precision number. "GND" has
// no gain of its own and is scaled like "100 mV/div"; an index outside 0..6
// is limited to that range.
float ScaleFactor(int voltsIndex);
// Which of the six zero offsets a volts index uses ("GND" the "100 mV/div" one).
int ZeroOffsetIndex(int voltsIndex);
// Peak-to-peak raw span below which a channel counts as flat.
int SqueezeThreshold(int voltsIndex);

// Everything the conversion of one channel needs.
struct ChannelConversion {
    float scale = 1.0f;
    int centre = 112;
    int zeroOffset = 0;
};

// zeroOffsets holds the channel's six offsets; applyOffset false gives
// uncorrected values (zero-level calibration measures those).
ChannelConversion MakeChannelConversion(int voltsIndex, int firmwareVersion, const int* zeroOffsets,
                                        bool applyOffset);
// trunc(scale * (raw - centre)) - zeroOffset, limited to the int range.
int ConvertSample(const ChannelConversion& conversion, unsigned char raw);

// Calms a nearly flat channel in place: with statistics from byte first on,
// a channel whose peak-to-peak span is below its threshold (at its volts
// index) has each of those bytes pulled to a third of its distance from the
// channel's mean. Bytes before first are neither measured nor changed: a
// level the statistics never saw could be anything, an edge among them. Bytes
// alternate CH1, CH2 from byte 0. Lengths up to first, odd lengths and an
// odd first leave the buffer unchanged.
// A capture block or stream slice is judged from byte 10 on, as always; a
// roll block from its first pair, at byte 2, so that all of it is judged.
constexpr std::size_t kSqueezeFirstByte = 10;
constexpr std::size_t kRollFirstByte = 2;
void SqueezeFlatSignal(unsigned char* buffer, std::size_t length, const std::array<int, kChannelCount>& voltsIndices,
                       std::size_t first = kSqueezeFirstByte);

// What a block decode needs from the front panel and the instrument.
struct DecodeChannel {
    int voltsIndex = kDefaultVolts;
    ZeroOffsets zeroOffsets{};
    bool dcCoupling = true;  // as the block was taken (an average starts over when it changes)
};

struct DecodeSettings {
    std::array<DecodeChannel, kChannelCount> channels{};
    int firmwareVersion = -1;
    bool applyZeroOffsets = true;  // false while zero-level calibration runs
    int timeBaseIndex = kDefaultTimeBase;  // the selected time base
    int spectrumWindow = 0;        // SpectrumWindow of both spectra
    int spectrumAveraging = 1;     // blocks each spectrum is averaged over
};

// One channel of a decoded block.
struct DecodedChannel {
    int samples[kBlockPairs] = {};
    float spectrum[256] = {};  // element 0 unused
    int peak = 0;              // the spectrum's peak bin
    // A sample at the converter's ends (raw 0 or 255).
    bool overRange = false;
    // Taken from the received samples (before any stretch) in volts.
    ChannelMeasurements measurements;
    // How the trace of a fast time base was made.
    FastTrace trace = FastTrace::Captured;
};

// One decoded block, ready to be published whole.
struct DecodedBlock {
    std::array<DecodedChannel, kChannelCount> channels{};
    int spectrumWindow = 0;  // the window both spectra were taken with
};

// The first pair a measurement or over-range check reads: pair 0 of a
// capture block holds its length bytes and the screen starts at pair 2.
constexpr int kFirstShownPair = 2;

// Whether any of the channel's bytes from pair first on (bytes 2i + channel,
// i < pairs) is at the converter's ends.
bool ReachesConverterEnds(const unsigned char* raw, int pairs, int channel, int first = kFirstShownPair);

// Working arrays of the reconstruction, kept by the caller so a decode
// allocates nothing.
struct ReconstructionArrays {
    std::array<int*, kChannelCount> work;  // kWorkLength values each
    int* scratch;                          // not needed by today's reconstruction
};

// Decodes raw[0 .. 1023] (pair i = bytes 2i, 2i+1, so a capture block's two
// length bytes become pair 0), measures both channels, reconstructs the
// traces of time bases 0..3, and computes both spectra with the settings'
// window. With averages given and an averaging above one block, each
// spectrum is the average of the channel's recent blocks and its peak that
// of the average.
void DecodeBlock(const unsigned char* raw, const DecodeSettings& settings, ReconstructionArrays arrays,
                 DecodedBlock& out, SpectrumAverages* averages = nullptr);

// Highest index of the roll display: the pairs across the screen, 625 at
// "250 ms/div" (index 18), else 250.
int RollLimit(int timeBaseIndex);

// Converts the pairs of a roll block (bytes 2, 4, ... below length, each with
// its CH2 byte after it; never past bufferSize) with each channel's
// conversion into its display at rollPos, which wraps to 0 past rollLimit.
// Each display holds 1024 values. Returns the next write index; pairs
// receives the number of pairs converted.
int DecodeRollBlock(const unsigned char* buffer, std::size_t bufferSize, int length,
                    const std::array<ChannelConversion, kChannelCount>& conversions, int rollLimit, int rollPos,
                    const std::array<int*, kChannelCount>& displays, int& pairs);

}  // namespace qv
