#pragma once
// Where a sample and a trigger level sit on the screen's grid, in the units
// the instrument and the files share with the screen: time per division,
// screen units per division and their millivolts, and the trigger level's
// steps. The protocol, the export and the analyser read them as the screen
// does, so each is one rule.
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

// The trigger level the instrument gets for a marker level in pixels (from
// the source's zero line, positive downwards): whole steps of 8 pixels
// toward zero, at most 15 of them either way.
constexpr int kTriggerStepPixels = 8;
constexpr int kTriggerMaxSteps = 15;
int InstrumentTriggerSteps(int level);
inline int InstrumentTriggerLevel(int level) { return InstrumentTriggerSteps(level) * kTriggerStepPixels; }
// The volts of the instrument's step nearest a marker level at a V/div
// index: what a level is said to be in a file or a message.
double TriggerVoltsOfLevel(int level, int voltsIndex);

}  // namespace qv
