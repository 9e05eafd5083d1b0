#pragma once
// Automatic measurements of one channel's block in volts: levels, RMS,
// frequency and period, positive duty cycle, rise and fall time. A value that
// cannot be measured honestly (a flat line, fewer than two periods, edges
// faster than the sampling) is absent and shows as "---". Toolkit-free.

#include <cstddef>
#include <optional>
#include <string>

namespace qv {

struct ChannelMeasurements {
    std::optional<double> maximum, minimum, peakToPeak, mean, rms, acRms;  // volts
    std::optional<double> frequency, period;                              // Hz, s
    std::optional<double> dutyCycle;                                      // positive duty, 0..1
    std::optional<double> riseTime, fallTime;                             // s, 10-90 %
    bool overRange = false;  // clipped input: values marked as such
    // How the frequency was found: from level crossings, or from the
    // spectrum where the crossings were too few.
    bool frequencyFromSpectrum = false;
};

// volts: samples in volts; count: how many; sampleInterval: seconds between
// samples; overRange: the input reached the converter's ends. flatSpan: a
// peak-to-peak at or below it counts as a flat line (a few converter steps in
// volts; 0 = only a block of one value is flat), which has levels but no
// frequency, duty or edges.
ChannelMeasurements MeasureChannel(const float* volts, std::size_t count, double sampleInterval,
                                   bool overRange = false, double flatSpan = 0.0);

// The values of ChannelMeasurements, in the order the measurement panel lists them.
enum class Measurement {
    Maximum,
    Minimum,
    PeakToPeak,
    Mean,
    Rms,
    AcRms,
    Frequency,
    Period,
    DutyCycle,
    RiseTime,
    FallTime
};
constexpr int kMeasurementCount = 11;

// Short name of a measurement as the panel labels it ("Max", "Pk-Pk", "Freq", ...).
const char* MeasurementLabel(Measurement which);
// The value of one measurement, absent where it is.
std::optional<double> MeasurementValue(const ChannelMeasurements& m, Measurement which);
// Whether clipping falsifies the measurement (levels, duty and edges do;
// frequency and period do not).
bool MeasurementClipSensitive(Measurement which);

// Whether a measurement is a voltage (levels and RMS), which a probe's
// factor multiplies.
bool MeasurementIsVoltage(Measurement which);
// The measurements of a channel read through a probe of this factor: its
// voltages times the factor; times, frequencies and duty as they were.
ChannelMeasurements AtProbeFactor(ChannelMeasurements m, int factor);

// Text for one value in the program's style: three significant digits (four
// for frequency and period) with an SI prefix and the unit, "1.00 V",
// "250 mV", "1.000 kHz", "12.5 us", duty as "50.0 %". "---" when absent. A
// clip-sensitive value of an over-range block ends with "?", since the true
// value lies beyond what the converter saw.
std::string FormatMeasurement(const ChannelMeasurements& m, Measurement which);
// The same for one value of a measurement, without the over-range mark (a
// mean or an extreme of several blocks).
std::string FormatMeasurementValue(Measurement which, std::optional<double> value);

}  // namespace qv
