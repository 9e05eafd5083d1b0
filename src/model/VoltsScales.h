#pragma once
// The V/div scales of the two channels: the one table of everything the
// program knows about each of them.

namespace qv {

struct VoltsScale {
    const char* label;     // the front panel's name, "5 V/div" ... "GND" (also in exports)
    double voltsPerDiv;    // 0 for "GND"
    int gainCode;          // the instrument's gain code in the settings frame
    double converterGain;  // the input stage's gain ahead of the converter
    int zeroSlot;          // the calibration file's zero offset the scale uses
    int squeezeThreshold;  // a span of converter steps below this is drawn flat
};

constexpr int kVoltsIndexCount = 7;  // "5 V/div" .. "100 mV/div", "GND"
constexpr int kVoltsGnd = 6;
constexpr int kDefaultVolts = 1;     // "2 V/div"

bool IsVoltsIndex(int index);
// The entry nearest to an index, as the instrument and the decoder read an
// index a choice without a selection may hold.
const VoltsScale& NearestVoltsScale(int index);
// Volts per division of an index; 0 for "GND" and for any other index.
double VoltsPerDiv(int voltsIndex);

}  // namespace qv
