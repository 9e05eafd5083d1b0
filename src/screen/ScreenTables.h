#pragma once
// The front panel's scales as the screen uses them, from the tables of time
// bases and V/div scales.
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {

// Time per division in units of 10 ns of a time-base index; no selection
// gives that of "2,5 ms/div".
inline double TimeBaseValue(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).value; }

// Screen units (pixels above a channel's zero line) per vertical division.
constexpr int kScreenUnitsPerDivision = 50;

// Millivolts of one screen unit at a V/div index: 100, 40, 20, 10, 4, 2 for
// 0..5; 0 for "GND" and no selection. Whole numbers, so a value exported in
// volts is exact.
int MillivoltsPerScreenUnit(int voltsIndex);

// Horizontal pixels per sample of the screen at a time-base index, live or
// of a log (recorded or played back).
int PixelsPerSample(int timeBaseIndex, bool recordingOrPlayingBack);

// Sample pairs across the ten divisions: 500 / PixelsPerSample, except at
// "250 ms/div". There the instrument gets the time code of "100 ms/div"
// and sends a pair every 4 ms, so 2.5 s across the screen are 625 pairs,
// 0.8 pixels each (the roll display and a log alike).
int ScreenPairs(int timeBaseIndex, bool recordingOrPlayingBack);

// The trigger level the instrument gets for a marker level in pixels (from
// the source's zero line, positive downwards): whole steps of 8 pixels
// toward zero, at most 15 of them either way.
constexpr int kTriggerStepPixels = 8;
constexpr int kTriggerMaxSteps = 15;
int InstrumentTriggerSteps(int level);
inline int InstrumentTriggerLevel(int level) { return InstrumentTriggerSteps(level) * kTriggerStepPixels; }

// Cubic Hermite value between b (t = 0) and c (t = 1), tangents (c - a) / 8
// at b and (d - b) / 8 at c.
double InterpolateSpline(double a, double b, double c, double d, double t);

}  // namespace qv
