#pragma once
// Reference traces: a trace kept in volts with its own sample interval and
// the scales it was shown at, drawn beside the live channels at those scales
// in its own colour and measured as a channel is. Two of them, REF A and
// REF B.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Measurements.h"
#include "screen/DisplayColours.h"
#include "screen/DrawSurface.h"

namespace qv {

constexpr int kReferenceCount = 2;

// Samples a reference keeps: more than the longest screenful (1000 pairs
// across a log's screen, 512 of a block), so a file cannot make it grow
// without end.
constexpr std::size_t kReferenceSampleLimit = 4096;

struct ReferenceTrace {
    std::vector<float> volts;    // the samples, in volts
    double sampleInterval = 0;   // seconds between two of them
    // The scales it is drawn at: volts and seconds per division, and the
    // row of its zero volts.
    double voltsPerDiv = 1;
    double secondsPerDiv = 1e-3;
    int zeroY = 180;
    // Where it came from: "CH1", "CH2", or a file's name and its column.
    std::string source;
};

using SharedReference = std::shared_ptr<const ReferenceTrace>;
using ReferenceSet = std::array<SharedReference, kReferenceCount>;

// "REF A", "REF B".
const char* ReferenceName(int which);
DisplayColour ReferenceColour(int which);

// A reference made from values in screen units (50 per division) of a
// trace: voltsPerUnit volts and sampleInterval seconds apart, count samples
// spanning `across` samples over the ten divisions. Empty (no samples) when
// the scales cannot show anything (a "GND" channel, no interval).
ReferenceTrace ReferenceFromScreenValues(const int* values, std::size_t count, double voltsPerUnit,
                                         double sampleInterval, int across, int zeroY, const std::string& source);

// A reference of any samples in volts (a file's column): the first
// kReferenceSampleLimit of them, shown from the first over the ten
// divisions with up to 500 across, at the smallest V/div of the front
// panel's scales that holds them within three divisions of the centre (the
// largest when none does). Empty when there are fewer than two samples or
// the interval is not a positive number.
ReferenceTrace ReferenceFromVolts(std::vector<float> volts, double sampleInterval, const std::string& source);

// True when the reference has something to draw.
bool IsDrawable(const ReferenceTrace& r);

// The reference's row of a voltage at its own scale (not held to the
// graticule).
double ReferenceRowOf(const ReferenceTrace& r, double volts);

// Its trace (straight segments, pen of a trace), clipped to the graticule,
// in colour; nothing for a reference that is not drawable.
void DrawReferenceTrace(DrawSurface& s, const ReferenceTrace& r, Rgb colour);

// Its line of text at the bottom left of the graticule: "REF A CH1 500 mV
// 250 us", a line above for REF A than for REF B.
std::string ReferenceLabel(int which, const ReferenceTrace& r);
constexpr int kReferenceLabelX = 14;
int ReferenceLabelY(int which);
void DrawReferenceLabel(DrawSurface& s, int which, const ReferenceTrace& r, Rgb colour);

// Its measurements, over every sample it keeps.
ChannelMeasurements MeasureReference(const ReferenceTrace& r);

// "500 mV", "2 V" for a scale per division; "250 us", "2.5 ms".
std::string ReferenceVoltsText(double voltsPerDiv);
std::string ReferenceTimeText(double secondsPerDiv);

}  // namespace qv
