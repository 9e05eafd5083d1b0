#pragma once
// The analyser's numbers as text: times and time differences, voltages and
// frequencies with their units, and the labels of an axis. Toolkit-free.
#include <string>
#include <vector>

namespace qv {

// A position in the log, in seconds with microseconds: "3599.999750 s".
std::string PositionText(double seconds);
// A duration in the unit that suits it: "2.500 ms", "3600.000 s", "250.000 us".
std::string DurationText(double seconds);
// "1.250 V", "-520.0 mV".
std::string VoltageText(double volts);
// "400.000 Hz", "1.250 kHz"; a frequency of 0 or less gives "---".
std::string FrequencyText(double hertz);

struct AxisTick {
    double value = 0;
    std::string label;  // the value with just enough decimals for the step
};

// Round-numbered ticks (1, 2 or 5 times a power of ten apart) from lo to hi
// inclusive, about targetCount of them.
std::vector<AxisTick> AxisTicks(double lo, double hi, int targetCount);

}  // namespace qv
