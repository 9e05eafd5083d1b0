#pragma once
// Zero-level calibration arithmetic and its file. The instrument's input
// offset is measured with the probes disconnected, once per real V/div range
// (0 "5 V/div" .. 5 "100 mV/div") of each channel; "GND" borrows the offset
// of "100 mV/div". The file holds the twelve values as text, CH1 first, one
// signed decimal per line ending in CR LF, and is read back as twelve
// whitespace-separated integers.
#include <string>

namespace qv {

constexpr int kZeroCalRanges = 6;
// Of the 512 samples of a block the first two are left out of the mean: the
// instrument's first samples after a capture command are not settled.
constexpr int kZeroCalFirstSample = 2;
constexpr int kZeroCalEndSample = 512;

// The mean of samples[2..511], truncated toward zero. samples must hold at
// least 512 values. The sum is taken wide, so no input can overflow it.
int ZeroOffsetOf(const int* samples);

// A disconnected input is flat: its samples[2..511] spread over at most
// this many converter steps (noise and the flat-signal squeeze leave about
// one or two). A wider spread means a probe still on a signal, whose mean
// would be no offset at all.
constexpr int kZeroCalMaxSpreadSteps = 4;
// pixelsPerStep: the range's scale factor (screen values per converter step).
bool ZeroCalInputIsFlat(const int* samples, double pixelsPerStep);

// The file's text: ch1[0..5] then ch2[0..5], each "%d\r\n".
std::string CalibrationFileText(const int (&ch1)[kZeroCalRanges], const int (&ch2)[kZeroCalRanges]);

// A calibration file name is used only when it names a file in the
// program's data folder: not empty and without a path separator of any platform.
bool UsableCalibrationFileName(const std::string& name);

// Replaces the named file in folder (empty: the working folder) with the
// offsets. Returns false, and leaves any earlier file as it was, when the
// name is unusable or the file cannot be written.
bool WriteCalibrationFile(const std::string& folder, const std::string& name, const int (&ch1)[kZeroCalRanges],
                          const int (&ch2)[kZeroCalRanges]);

}  // namespace qv
