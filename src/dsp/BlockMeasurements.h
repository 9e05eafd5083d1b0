#pragma once
// The measurements of a channel as the program holds it: screen values in
// pixels (50 per division) at a V/div index and a time base. Toolkit-free.
#include <cstddef>
#include <vector>

#include "dsp/Measurements.h"

namespace qv {

// Seconds between two of the instrument's sample pairs at a time-base index:
// the "5 us/div" rate (0.5 us) at the four fastest, where the program
// stretches the trace; 4 ms at "100 ms/div" and "250 ms/div", which both
// send the instrument time code 17; else the time per division over the
// samples the screen draws per division.
double CaptureSampleInterval(int timeBaseIndex);

// Volts of one screen pixel at a V/div index; 0 for "GND" and no selection.
double VoltsPerPixel(int voltsIndex);

// Measures count screen values (at most 1024 are read) of a channel.
// Spans within a few converter steps count as flat.
ChannelMeasurements MeasurePixels(const int* pixels, std::size_t count, int voltsIndex, double sampleInterval,
                                  bool overRange);

// The same for any number of screen values (a range of a log), converted
// through volts, a buffer the caller keeps between calls.
ChannelMeasurements MeasurePixelRun(const int* pixels, std::size_t count, int voltsIndex, double sampleInterval,
                                    bool overRange, std::vector<float>& volts);

struct ChannelConversion;

// The roll display's positions 0 .. rollLimit in the order they were
// written (the oldest, at rollPos, first), measured at the roll rate. Values
// equal to a converted converter end mark the channel over range.
ChannelMeasurements MeasureRoll(const int* display, int rollLimit, int rollPos, const ChannelConversion& conversion,
                                int voltsIndex);

}  // namespace qv
