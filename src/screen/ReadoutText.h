#pragma once
// The texts of the scope screen's readouts, as pure functions.
#include <cstdint>
#include <string>

namespace qv {

// A choice entry without its "/div" ("250 us/div" -> "250 us"); an entry
// without "div" ("GND") is kept whole.
std::string WithoutDiv(const std::string& entry);

// Time between the X cursors dx pixels apart at timeBaseValue (10 ns units
// per division), followed by its frequency: "250.00 us/4.00 kHz".
std::string CursorTimeText(double dx, double timeBaseValue);

// Voltage between the Y cursors dy pixels apart: "300 mV", "1.00 V".
std::string CursorVoltageText(double dy, double voltsPerDiv);

// Playback position: microseconds as seconds with milliseconds and
// microseconds in groups of three: 1002003 -> "1.002003s".
std::string PlaybackPositionText(std::int64_t micros);

// Elapsed recording time: 1050000 -> "1.050000s".
std::string RecordingTimeText(std::int64_t micros);

// The trigger level the instrument gets (level in pixels from the zero
// line, positive downwards, taken to its 8-pixel step) in volts at
// voltsPerDiv: "0.80 V", "-400 mV", "0 mV"; empty at "GND".
std::string TriggerLevelText(int level, double voltsPerDiv);

// The Time box's word for how the fast time base's traces were made: "ETS"
// (equivalent-time reconstruction), "interp." (the samples with straight
// lines between them), "ETS/interp." when the shown channels differ, empty
// when neither.
std::string FastTraceText(bool anyEquivalent, bool anyInterpolated);

// A scale per division as the boxes show it: "2 V", "500 mV".
std::string ScaleText(double voltsPerDiv);

// A spectrum axis value u in kHz: "1.0M", "2.5k", "500.0".
std::string SpectrumAxisText(float kiloHertz);

// The frequency of the strongest bin in Hz: "2.0kHz", "500.0Hz".
std::string SpectrumPeakText(float hertz);

// The draw-style hint of the status banner.
std::string DrawStyleBannerText(int drawStyle);
extern const char* const kZeroCalMissingText;

}  // namespace qv
