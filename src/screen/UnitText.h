#pragma once
// Numbers with their units as the scope screen and the log analyser print
// them: printf into a string, and a value put into the unit its magnitude
// calls for from a ladder of units ("250.00 us", "1.250 kHz", "300 mV").
#include <cstdio>
#include <initializer_list>
#include <string>

namespace qv {

template <typename... Args>
std::string FormatText(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// One rung of a ladder: the unit is 10^power of the value's own unit. A
// value whose magnitude reaches it is printed in it with `decimals`
// decimals and then `unit` (which carries its own space: " ms", or "k" for
// a bare prefix).
struct UnitStep {
    int power;
    const char* unit;
    int decimals;
};

// Where a ladder puts a zero: most units print it in the smallest unit
// ("0 mV"), the analyser's times and voltages in the largest ("0.000 s").
enum class ZeroUnit { Smallest, Largest };

// value on the first rung (largest unit first) its magnitude reaches, on
// the last rung when it reaches none. The arithmetic is the value's own: a
// float readout rounds as it did when it was worked out in float.
std::string UnitText(double value, std::initializer_list<UnitStep> ladder, ZeroUnit zero = ZeroUnit::Smallest);
std::string UnitText(float value, std::initializer_list<UnitStep> ladder, ZeroUnit zero = ZeroUnit::Smallest);

}  // namespace qv
