#pragma once
// What the simulated probes see and how the instrument turns it into raw
// sample bytes: the waveform sources, the calibrator output, coupling, the
// amplifier's small zero offset per range, and the sample timing that each
// time code implies.
#include <cstdint>
#include <string>

#include "instrument/SimProtocol.h"

namespace qv::sim {

enum class Waveform { Sine, Square, Triangle, Dc, Noise, Off };

// Parses "sine", "square", "triangle", "dc", "noise", "off".
bool WaveformFromName(const std::string& name, Waveform& out);
const char* WaveformName(Waveform w);

struct SourceConfig {
    Waveform wave = Waveform::Sine;
    double frequency = 1000.0;  // Hz
    double amplitude = 1.0;     // V: peak for sine, square, triangle; deviation for noise
    double offset = 0.0;        // V, added to the wave (the whole signal for "dc")
    double noise = 0.0;         // V, deviation of Gaussian noise added on top
    double phase = 0.0;         // degrees the periodic wave leads by (90: a sine becomes a cosine)
    bool probeOnCalibrator = false;
    // Raw counts the amplifier sits off the centre with no input, per range
    // 5 V, 2 V, 1 V, 500 mV, 200 mV, 100 mV ("GND" shows the last one).
    int zeroOffset[6] = {0, 0, 0, 0, 0, 0};
};

// The calibrator output: a square wave between 0 V and this level.
constexpr double kCalibratorVolts = 2.0;

// Volts at the input of a channel at time t (seconds), before coupling.
// `noiseKey` picks the noise value; equal keys give equal noise, so a
// sample can be evaluated again and give the same value.
double InputVolts(const SourceConfig& src, bool calibratorOn, bool calibrator10k, double t,
                  std::uint64_t noiseKey);
// The DC part that AC coupling removes from the input.
double DcPart(const SourceConfig& src, bool calibratorOn);

// Centre raw level: 112 for firmware above 1.09, 64 below.
int CentreLevel(int firmwareCode);
// Scale of the conversion rule: screen pixels per raw count for a gain code.
float PixelsPerCount(int gainCode);
// Raw byte for `volts` at a gain code: the inverse of the program's
// conversion (50 screen pixels per division), shifted by the range's zero
// offset and clipped to 0..255. "GND" gives the centre plus the offset.
std::uint8_t RawFromVolts(double volts, int gainCode, int centre, int zeroOffset);

// The "REC" stream's byte for a sample `capture` of the capture scale. The
// instrument streams on a scale 10/9 of its captures' (both counted from
// byte 0, so the stream's centre is 124 where a capture's is 112), and the
// program brings every streamed byte v back with v - floor(v / 10). This is
// the inverse of that rule, capture + floor(capture / 9): each capture value
// 0..230 comes back exactly, and of the two stream bytes 10n - 1 and 10n
// that both come back as 9n, it is 10n, the capture value times 10/9 itself.
// The stream's top byte 255 comes back as 230, so capture values 231..255
// (the top 25 counts of a capture's range) are beyond the stream's range and
// saturate at 255 there, as a signal beyond any range clips, instead of
// wrapping round to the bottom.
std::uint8_t StreamByteFromCapture(std::uint8_t capture);

// Seconds per division of a time code (4 = 5 us/div .. 18 = 250 ms/div).
double SecondsPerDivision(int timeCode);
// Sample interval of captures and roll: 10 samples per division up to time
// code 5, 25 above, matching the renderer's 5 and 2 pixels per sample.
double SampleInterval(int timeCode);
// Microseconds per pair of the "REC" stream (time codes 12..16), else 0.
int StreamMicrosPerPair(int timeCode);

// A 64-bit mix used for noise and garbage, so runs can be repeated.
std::uint64_t Mix64(std::uint64_t x);

}  // namespace qv::sim
