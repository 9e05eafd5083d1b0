#pragma once
// The front panel's scales as the screen uses them.

namespace qv {

// The front panel's names of the V/div indices 0 ("5 V/div") .. 6 ("GND")
// and of the time-base indices 0 ("250 ns/div") .. 18 ("250 ms/div").
extern const char* const kVoltsNames[7];
extern const char* const kTimeBaseNames[19];

// Time per division in units of 10 ns for time-base index 0 ("250 ns/div")
// .. 18 ("250 ms/div"); any other index (no selection) gives 250000.
double TimeBaseValue(int timeBaseIndex);

// Volts per division of a V/div index: 5, 2, 1, 0.5, 0.2, 0.1 for 0..5;
// "GND" (6) and no selection give 0.
double VoltsPerDiv(int voltsIndex);

// Screen units (pixels above a channel's zero line) per vertical division.
constexpr int kScreenUnitsPerDivision = 50;

// Millivolts of one screen unit at a V/div index: 100, 40, 20, 10, 4, 2 for
// 0..5; 0 for "GND" and no selection. Whole numbers, so a value exported in
// volts is exact.
int MillivoltsPerScreenUnit(int voltsIndex);

// Horizontal pixels per sample of the screen at a time-base index. A log
// (recorded or played back) is drawn at 5 also at indices 12 and 13.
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

// The four fastest time bases show a trace the program makes from the
// "5 us/div" samples.
inline bool IsStretchedTimeBase(int timeBaseIndex) { return timeBaseIndex >= 0 && timeBaseIndex <= 3; }

// The two slowest time bases scroll sample by sample.
inline bool IsRollTimeBase(int timeBaseIndex) {
    return timeBaseIndex == 17 || timeBaseIndex == 18;
}

// Cubic Hermite value between b (t = 0) and c (t = 1), tangents (c - a) / 8
// at b and (d - b) / 8 at c.
double InterpolateSpline(double a, double b, double c, double d, double t);

}  // namespace qv
