/*
 * Computes the voltage on a channel at a given moment and converts volts to sample bytes.
 * InputVolts evaluates the source, DcPart gives the share that AC coupling takes away,
 * RawFromVolts scales the volts by gain code and clips them to a byte, and StreamByteFromCapture
 * rescales such a byte for the stream. No state is kept between calls: noise is hashed from the
 * caller's key, so results do not depend on the order of calls.
 */
#include "instrument/SimSignal.h"

#include <cmath>

namespace qv::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct NamedWave {
    const char* name;
    Waveform wave;
};

constexpr NamedWave kWaves[] = {
    {"sine", Waveform::Sine}, {"square", Waveform::Square}, {"triangle", Waveform::Triangle},
    {"dc", Waveform::Dc},     {"noise", Waveform::Noise},   {"off", Waveform::Off},
};

// A standard normal value fixed by the key (Box-Muller on two mixed words).
double Gaussian(std::uint64_t key) {
    const std::uint64_t a = Mix64(key);
    const std::uint64_t b = Mix64(a ^ 0x5851F42D4C957F2DULL);
    // The shift keeps 53 bits, as many as a double holds exactly. Adding 1 keeps u1 above zero,
    // where the logarithm would be infinite.
    const double u1 = (static_cast<double>(a >> 11) + 1.0) / 9007199254740993.0;
    const double u2 = static_cast<double>(b >> 11) / 9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

// Phase 0..1 of a periodic wave at time t.
double Phase(double frequency, double t) {
    const double x = frequency * t;
    // floor, unlike a cast to integer, also keeps negative times in range: -0.25 periods gives
    // phase 0.75.
    return x - std::floor(x);
}

}  // namespace

std::uint64_t Mix64(std::uint64_t x) {
    // Without this addition key 0 would stay 0 through all the steps below.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

bool WaveformFromName(const std::string& name, Waveform& out) {
    for (const auto& w : kWaves)
        if (name == w.name) {
            // Written only on a match; an unknown name leaves the caller's value alone.
            out = w.wave;
            return true;
        }
    return false;
}

const char* WaveformName(Waveform w) {
    for (const auto& n : kWaves)
        if (n.wave == w) return n.name;
    return "?";
}

double InputVolts(const SourceConfig& src, bool calibratorOn, bool calibrator10k, double t,
                  std::uint64_t noiseKey) {
    double v = 0.0;
    if (src.probeOnCalibrator) {
        // A probe hooked on the calibrator pin sees nothing while it is off.
        if (calibratorOn)
            v = Phase(calibrator10k ? 10000.0 : 1000.0, t) < 0.5 ? kCalibratorVolts : 0.0;
    } else {
        // A lead of the wave is an earlier moment of it.
        if (src.phase != 0.0 && src.frequency > 0.0) t += src.phase / 360.0 / src.frequency;
        switch (src.wave) {
        case Waveform::Sine: v = src.amplitude * std::sin(2.0 * kPi * src.frequency * t); break;
        case Waveform::Square:
            v = Phase(src.frequency, t) < 0.5 ? src.amplitude : -src.amplitude;
            break;
        case Waveform::Triangle: {
            const double p = Phase(src.frequency, t);
            // Rises from -amplitude at phase 0 through zero at 0.25 to +amplitude at 0.5, then
            // falls back.
            v = src.amplitude * (p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
            break;
        }
        case Waveform::Dc: break;
        // The changed key keeps this value apart from the added noise below, which uses noiseKey
        // itself.
        case Waveform::Noise: v = src.amplitude * Gaussian(noiseKey ^ 0xA5A5A5A5ULL); break;
        case Waveform::Off: return 0.0;
        }
        v += src.offset;
    }
    // Applies to a probe on the calibrator too, even while that is off; an Off source has already
    // returned with a plain 0.
    if (src.noise > 0.0) v += src.noise * Gaussian(noiseKey);
    return v;
}

double DcPart(const SourceConfig& src, bool calibratorOn) {
    // The calibrator is high for half of each period, so its mean is half its level: 1 V of 2 V.
    if (src.probeOnCalibrator) return calibratorOn ? kCalibratorVolts / 2.0 : 0.0;
    return src.wave == Waveform::Off ? 0.0 : src.offset;
}

// Code 109 still gives 64; 110 is the first to give 112.
int CentreLevel(int firmwareCode) { return firmwareCode > 109 ? 112 : 64; }

float PixelsPerCount(int gainCode) {
    float gain = 2.0f;
    if (gainCode == 0) gain = 1.6f;
    else if (gainCode == 6 || gainCode == 7) gain = 2.5f;
    return static_cast<float>(0.881824651 * gain);
}

std::uint8_t RawFromVolts(double volts, int gainCode, int centre, int zeroOffset) {
    long raw = centre + zeroOffset;
    const double vdiv = VoltsPerDivision(gainCode);
    // Example: 1 V at gain code 2 is 50 pixels, and 50 / 1.7636 is 28.35 counts, so centre 112
    // without offset gives 140. "GND" has no volts per division and skips the scaling, leaving
    // centre plus offset.
    if (vdiv > 0.0) {
        const double pixels = volts / vdiv * 50.0;
        const double counts = pixels / static_cast<double>(PixelsPerCount(gainCode));
        // Beyond the byte range anyway; keeps lround away from huge values.
        if (counts > 1000.0) return 255;
        if (counts < -1000.0) return 0;
        raw += std::lround(counts);
    }
    if (raw < 0) raw = 0;
    if (raw > 255) raw = 255;
    return static_cast<std::uint8_t>(raw);
}

std::uint8_t StreamByteFromCapture(std::uint8_t capture) {
    // Summed as int so that the clip sees the overflow: 230 gives 255, and 231 gives 256, which is
    // cut to 255 before narrowing.
    const int stream = capture + capture / 9;
    return static_cast<std::uint8_t>(stream > 255 ? 255 : stream);
}

double SecondsPerDivision(int timeCode) {
    static const double kTable[] = {
        250e-9, 500e-9, 1e-6, 2.5e-6, 5e-6,   10e-6, 25e-6, 50e-6, 100e-6, 250e-6,
        500e-6, 1e-3,   2.5e-3, 5e-3, 10e-3, 25e-3, 50e-3, 100e-3, 250e-3,
    };
    // Codes outside the table take its nearest end, so the index stays within the 19 entries.
    if (timeCode < 0) timeCode = 0;
    if (timeCode > 18) timeCode = 18;
    return kTable[timeCode];
}

double SampleInterval(int timeCode) {
    // The divisor changes where the time base does: code 5 is 10 us / 10 and code 6 is 25 us / 25,
    // both 1 us per sample.
    return SecondsPerDivision(timeCode) / (timeCode <= 5 ? 10.0 : 25.0);
}

int StreamMicrosPerPair(int timeCode) {
    switch (timeCode) {
    case 12: return 250;
    case 13: return 500;
    case 14: return 400;
    case 15: return 1000;
    case 16: return 2000;
    default: return 0;
    }
}

}  // namespace qv::sim
