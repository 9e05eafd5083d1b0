#pragma once
// A trace read from one of our export files (export/TraceFileReader.h) in
// the analyser's units: each channel's V/div and its screen values, and the
// time base of its step. Our files hold volts that are whole screen values
// of the V/div they were recorded at (value * millivolts per unit / 1000),
// so the coarsest V/div whose unit divides every value gives them back
// exactly, and the measurements of a log and of its export agree. A file
// whose volts no V/div divides (not ours, or edited) takes the finest V/div,
// its volts rounded to the nearest of its units. Toolkit-free.
#include <cstddef>
#include <vector>

namespace qv {

// The V/div index of those volts, as above.
int TraceVoltsIndex(const std::vector<double>& volts);

// The volts as screen values of the V/div index into out (resized); false,
// leaving out empty, when one is beyond what a screen value holds (more
// than kMaxTraceUnits units either way) or the index is "GND".
constexpr double kMaxTraceUnits = 1e9;
bool TraceScreenValues(const std::vector<double>& volts, int voltsIndex, std::vector<int>& out);

// The time base whose recorded step is that many seconds (to a millionth),
// or -1: a step the scope does not record at.
int TraceTimeBaseIndex(double secondsPerPair);

}  // namespace qv
