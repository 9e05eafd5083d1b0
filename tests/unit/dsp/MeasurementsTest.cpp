// Automatic measurements on synthetic blocks: known levels, frequency, duty
// and edges; "---" where no honest value exists; the panel's texts.
#include "dsp/Measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using qv::ChannelMeasurements;
using qv::FormatMeasurement;
using qv::MeasureChannel;
using qv::Measurement;

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kBlock = 512;
constexpr double kDt = 10e-6;  // "250 us/div": 10 us per sample pair
// About the converter's span at "1 V/div": the reference of the amplitude
// tolerance (2 % of it).
constexpr double kFullScale = 9.0;

enum class Shape { Sine, Square, Triangle, Trapezoid };

struct Signal {
    const char* name;
    Shape shape;
    double amplitude;  // half the peak-to-peak, volts
    double offset;
    double cycles;     // periods per block
    double duty = 0.5;     // square and trapezoid: share of the period high
    double edge = 0.0;     // trapezoid: edge length as a share of the period
    double noise = 0.0;    // uniform noise, +- volts
};

// Phase 0..1 of the period to the shape's value in -1..1.
double ShapeValue(const Signal& s, double phase) {
    switch (s.shape) {
        case Shape::Sine: return std::sin(2 * kPi * phase);
        case Shape::Square: return phase < s.duty ? 1.0 : -1.0;
        case Shape::Triangle: return phase < 0.5 ? -1 + 4 * phase : 3 - 4 * phase;
        case Shape::Trapezoid: {
            const double e = s.edge, high = s.duty - e;
            if (phase < e) return -1 + 2 * phase / e;
            if (phase < e + high) return 1.0;
            if (phase < 2 * e + high) return 1 - 2 * (phase - e - high) / e;
            return -1.0;
        }
    }
    return 0;
}

std::vector<float> Make(const Signal& s, std::size_t count = kBlock, double phase0 = 0.13) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> noise(-s.noise, s.noise);
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i) {
        double phase = phase0 + s.cycles * static_cast<double>(i) / kBlock;
        phase -= std::floor(phase);
        v[i] = static_cast<float>(s.offset + s.amplitude * ShapeValue(s, phase) + (s.noise > 0 ? noise(rng) : 0.0));
    }
    return v;
}

ChannelMeasurements Measure(const std::vector<float>& v, bool overRange = false, double flatSpan = 0) {
    return MeasureChannel(v.data(), v.size(), kDt, overRange, flatSpan);
}

double TrueFrequency(const Signal& s) { return s.cycles / (kBlock * kDt); }

// Levels, RMS, frequency and duty of each shape against the closed forms.
TEST(MeasureChannel, KnownShapesGiveTheirLevelsFrequencyAndDuty) {
    const Signal cases[] = {
        {"sine", Shape::Sine, 1.5, 0.0, 10.3},
        {"sine with offset", Shape::Sine, 1.0, 2.0, 6.7},
        {"sine, many periods", Shape::Sine, 2.0, -1.0, 61.2},
        {"square 50 %", Shape::Square, 1.0, 2.0, 8.4},
        {"square 25 %", Shape::Square, 1.5, 0.5, 12.25, 0.25},
        {"square 80 %", Shape::Square, 1.0, -0.5, 4.6, 0.8},
        {"triangle", Shape::Triangle, 2.0, 0.5, 7.9},
        {"noisy sine", Shape::Sine, 1.5, 1.0, 9.1, 0.5, 0.0, 0.15},
        {"two and a half periods", Shape::Sine, 1.0, 0.0, 2.5},
    };
    for (const Signal& s : cases) {
        SCOPED_TRACE(s.name);
        const auto v = Make(s);
        const ChannelMeasurements m = Measure(v);
        double acRms = s.amplitude / std::sqrt(2.0);
        if (s.shape == Shape::Square) acRms = s.amplitude * 2 * std::sqrt(s.duty * (1 - s.duty));
        if (s.shape == Shape::Triangle) acRms = s.amplitude / std::sqrt(3.0);
        const double squareMean = s.offset + s.amplitude * (2 * s.duty - 1);
        const double mean = s.shape == Shape::Square ? squareMean : s.offset;
        const double tolerance = 0.02 * kFullScale;
        ASSERT_TRUE(m.maximum && m.minimum && m.peakToPeak && m.mean && m.rms && m.acRms);
        EXPECT_NEAR(*m.maximum, s.offset + s.amplitude, tolerance + s.noise);
        EXPECT_NEAR(*m.minimum, s.offset - s.amplitude, tolerance + s.noise);
        EXPECT_NEAR(*m.peakToPeak, 2 * s.amplitude, tolerance + 2 * s.noise);
        EXPECT_NEAR(*m.mean, mean, tolerance);
        EXPECT_NEAR(*m.acRms, acRms, tolerance);
        EXPECT_NEAR(*m.rms, std::sqrt(mean * mean + acRms * acRms), tolerance);
        ASSERT_TRUE(m.frequency && m.period);
        EXPECT_NEAR(*m.frequency / TrueFrequency(s), 1.0, 0.005);
        EXPECT_NEAR(*m.period * *m.frequency, 1.0, 1e-12);
        EXPECT_FALSE(m.frequencyFromSpectrum);
        ASSERT_TRUE(m.dutyCycle);
        EXPECT_NEAR(*m.dutyCycle, s.duty, 0.01);
    }
}

// 10-90 % edges: a sine's follow from asin(0.8), a triangle's and a
// trapezoid's are 80 % of their ramps.
TEST(MeasureChannel, RiseAndFallTimesOfResolvedEdges) {
    struct Case {
        Signal signal;
        double rise, fall;  // seconds
    };
    const double p1 = 1 / TrueFrequency({"", Shape::Sine, 1, 0, 5.2});
    const double p2 = 1 / TrueFrequency({"", Shape::Triangle, 1, 0, 6.3});
    const double p3 = 1 / TrueFrequency({"", Shape::Trapezoid, 1, 0, 4.1});
    const Case cases[] = {
        {{"sine", Shape::Sine, 1.0, 0.3, 5.2}, std::asin(0.8) / kPi * p1, std::asin(0.8) / kPi * p1},
        {{"triangle", Shape::Triangle, 2.0, 0.0, 6.3}, 0.4 * p2, 0.4 * p2},
        {{"trapezoid", Shape::Trapezoid, 1.0, 1.0, 4.1, 0.4, 0.1}, 0.08 * p3, 0.08 * p3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal.name);
        const ChannelMeasurements m = Measure(Make(c.signal));
        ASSERT_TRUE(m.riseTime && m.fallTime);
        // Within one sample interval: the edges are read between samples.
        EXPECT_NEAR(*m.riseTime, c.rise, kDt);
        EXPECT_NEAR(*m.fallTime, c.fall, kDt);
    }
}

// A square wave steps between two neighbouring samples: the 10-90 % time
// is below the sampling's resolution, so none is shown.
TEST(MeasureChannel, EdgesFasterThanTheSamplingHaveNoRiseTime) {
    const ChannelMeasurements m = Measure(Make({"square", Shape::Square, 1.0, 0.0, 8.4}));
    EXPECT_FALSE(m.riseTime);
    EXPECT_FALSE(m.fallTime);
    EXPECT_TRUE(m.frequency);
}

// Edges as the fast time bases sample them (2 MHz, 0.5 us a sample): a time
// is given only where an edge holds a few samples between its 10 % and 90 %
// levels, and then within 2 % (a ramp is straight, so the lines between
// samples follow it). Below that the lines cut the edge's corners: a 400 kHz
// sine, 738 ns from 10 % to 90 %, read 800 ns rising and 964 ns falling.
// The duty cycle of edges that jump between two samples is given only where
// a period holds enough samples for a sample's doubt to be small.
TEST(MeasureChannel, EdgesAreTimedOnlyWhereTheSamplingResolvesThem) {
    constexpr double kFast = 0.5e-6;
    struct Case {
        const char* name;
        double samplesPerPeriod;
        // Phase 0..1 to -1..1.
        double (*shape)(double);
        std::optional<double> rise, fall;  // samples, where measured
        bool duty;
    };
    auto sine = [](double p) { return std::sin(2 * kPi * p); };
    // Up over 95 % of the period, down within the rest.
    auto sawtooth = [](double p) { return p < 0.95 ? -1 + 2 * p / 0.95 : 1 - 2 * (p - 0.95) / 0.05; };
    // High half the period, edges 3 % of it.
    auto fastEdges = [](double p) {
        if (p < 0.03) return -1 + 2 * p / 0.03;
        if (p < 0.5) return 1.0;
        if (p < 0.53) return 1 - 2 * (p - 0.5) / 0.03;
        return -1.0;
    };
    auto square = [](double p) { return p < 0.5 ? 1.0 : -1.0; };
    const Case cases[] = {
        {"sawtooth, 41.3 samples a period: slow rise, fast fall", 41.3, sawtooth, 0.8 * 0.95 * 41.3, std::nullopt,
         true},
        {"edges of 0.8 samples, 26.7 samples a period", 26.7, fastEdges, std::nullopt, std::nullopt, true},
        {"sine, 8 samples a period (250 kHz)", 8.0, sine, std::nullopt, std::nullopt, true},
        {"sine, 6.06 samples a period (330 kHz)", 2e6 / 330e3, sine, std::nullopt, std::nullopt, true},
        {"sine, 5 samples a period (400 kHz)", 5.0, sine, std::nullopt, std::nullopt, true},
        {"sine, 4.84 samples a period (413 kHz)", 2e6 / 413e3, sine, std::nullopt, std::nullopt, true},
        {"sine, 2.5 samples a period (800 kHz)", 2.5, sine, std::nullopt, std::nullopt, false},
        {"square, 5 samples a period (400 kHz)", 5.0, square, std::nullopt, std::nullopt, false},
        {"square, 13.3 samples a period", 13.3, square, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        for (const double phase0 : {0.0, 0.37}) {
            SCOPED_TRACE(std::string(c.name) + ", phase " + std::to_string(phase0));
            std::vector<float> v(510);
            for (std::size_t i = 0; i < v.size(); ++i) {
                double phase = phase0 + static_cast<double>(i) / c.samplesPerPeriod;
                phase -= std::floor(phase);
                v[i] = static_cast<float>(1.5 * c.shape(phase));
            }
            const ChannelMeasurements m = MeasureChannel(v.data(), v.size(), kFast);
            ASSERT_TRUE(m.frequency);
            EXPECT_NEAR(*m.frequency * kFast * c.samplesPerPeriod, 1.0, 0.005);
            EXPECT_EQ(m.riseTime.has_value(), c.rise.has_value());
            EXPECT_EQ(m.fallTime.has_value(), c.fall.has_value());
            if (m.riseTime && c.rise) {
                EXPECT_NEAR(*m.riseTime / kFast, *c.rise, 0.02 * *c.rise);
            }
            if (m.fallTime && c.fall) {
                EXPECT_NEAR(*m.fallTime / kFast, *c.fall, 0.02 * *c.fall);
            }
            EXPECT_EQ(m.dutyCycle.has_value(), c.duty);
            if (!m.riseTime) {
                EXPECT_EQ(FormatMeasurement(m, Measurement::RiseTime), "---");
            }
            if (!m.dutyCycle) {
                EXPECT_EQ(FormatMeasurement(m, Measurement::DutyCycle), "---");
            }
        }
    }
}

// Where no value can be measured honestly, the timing values are absent
// while the levels (which are true for any block) remain.
TEST(MeasureChannel, NoTimingWhereNoneCanBeHonest) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<float> noise(kBlock);
    for (float& x : noise) x = static_cast<float>(u(rng));
    std::vector<float> nearlyFlat(kBlock);
    for (std::size_t i = 0; i < kBlock; ++i) nearlyFlat[i] = 1.2f + ((i * 7) % 3) * 0.004f;

    struct Case {
        const char* name;
        std::vector<float> samples;
        double flatSpan;
    };
    const Case cases[] = {
        {"flat line", std::vector<float>(kBlock, 1.25f), 0.0},
        {"flat within a few converter steps", nearlyFlat, 0.02},
        {"one and a half periods", Make({"", Shape::Sine, 1.0, 0.0, 1.5}), 0.0},
        {"too slow: most of one period", Make({"", Shape::Square, 1.0, 0.0, 0.8}), 0.0},
        {"white noise", noise, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelMeasurements m = Measure(c.samples, false, c.flatSpan);
        EXPECT_TRUE(m.maximum && m.minimum && m.mean && m.rms && m.acRms);
        EXPECT_FALSE(m.frequency);
        EXPECT_FALSE(m.period);
        EXPECT_FALSE(m.dutyCycle);
        EXPECT_EQ(FormatMeasurement(m, Measurement::Frequency), "---");
        EXPECT_EQ(FormatMeasurement(m, Measurement::DutyCycle), "---");
    }
    // The flat line's levels are its value, its AC RMS nothing.
    const ChannelMeasurements flat = Measure(std::vector<float>(kBlock, 1.25f));
    EXPECT_FLOAT_EQ(*flat.mean, 1.25);
    EXPECT_EQ(*flat.acRms, 0.0);
    EXPECT_FALSE(flat.riseTime);
    EXPECT_EQ(FormatMeasurement(flat, Measurement::RiseTime), "---");
}

// A lone step has no frequency but a rise time.
TEST(MeasureChannel, LoneStepHasARiseTimeButNoFrequency) {
    std::vector<float> v(kBlock, 0.0f);
    for (std::size_t i = 200; i < kBlock; ++i) v[i] = i < 210 ? (i - 200) * 0.3f : 3.0f;
    const ChannelMeasurements m = Measure(v);
    EXPECT_FALSE(m.frequency);
    ASSERT_TRUE(m.riseTime);
    EXPECT_NEAR(*m.riseTime, 8 * kDt, 0.01 * kDt);
    EXPECT_FALSE(m.fallTime);
}

// A periodic signal whose swing is hidden by a single spike: the crossing
// thresholds (set by the spike's peak-to-peak) are never passed, so the
// frequency comes from the spectrum.
TEST(MeasureChannel, TooFewCrossingsFallBackToTheSpectrum) {
    auto v = Make({"", Shape::Sine, 1.0, 0.0, 30.3});
    v[250] = 5.0f;
    const ChannelMeasurements m = Measure(v);
    ASSERT_TRUE(m.frequency);
    EXPECT_TRUE(m.frequencyFromSpectrum);
    EXPECT_NEAR(*m.frequency / (30.3 / (kBlock * kDt)), 1.0, 0.005);
    EXPECT_FALSE(m.dutyCycle);
}

// Clipping marks the values it falsifies, not frequency and period.
TEST(MeasureChannel, OverRangeMarksTheLevelsItFalsifies) {
    const ChannelMeasurements m = Measure(Make({"", Shape::Sine, 1.0, 0.0, 10.3}), true);
    EXPECT_TRUE(m.overRange);
    EXPECT_EQ(FormatMeasurement(m, Measurement::Maximum).back(), '?');
    EXPECT_EQ(FormatMeasurement(m, Measurement::PeakToPeak).back(), '?');
    EXPECT_EQ(FormatMeasurement(m, Measurement::DutyCycle).back(), '?');
    EXPECT_NE(FormatMeasurement(m, Measurement::Frequency).back(), '?');
    EXPECT_NE(FormatMeasurement(m, Measurement::Period).back(), '?');
}

TEST(MeasureChannel, BadInputsGiveNothingAndNeverCrash) {
    const std::vector<float> sine = Make({"", Shape::Sine, 1.0, 0.0, 10.3});
    EXPECT_FALSE(MeasureChannel(nullptr, 100, kDt).maximum);
    EXPECT_FALSE(MeasureChannel(sine.data(), 0, kDt).maximum);
    // No time scale: levels only.
    for (double dt : {0.0, -1.0, std::nan("")}) {
        const ChannelMeasurements m = MeasureChannel(sine.data(), sine.size(), dt);
        EXPECT_TRUE(m.maximum);
        EXPECT_FALSE(m.frequency);
        EXPECT_FALSE(m.riseTime);
    }
    std::vector<float> withNan = sine;
    withNan[17] = std::nanf("");
    EXPECT_FALSE(MeasureChannel(withNan.data(), withNan.size(), kDt).maximum);
    // One and two samples.
    EXPECT_FLOAT_EQ(*MeasureChannel(sine.data(), 1, kDt).maximum, sine[0]);
    EXPECT_FALSE(MeasureChannel(sine.data(), 2, kDt).frequency);
}

// A long record (as the analyser measures a whole log) and a short one.
TEST(MeasureChannel, BlocksOfOtherLengths) {
    for (std::size_t count : {std::size_t(100), std::size_t(251), std::size_t(20000)}) {
        SCOPED_TRACE(count);
        const Signal s{"", Shape::Square, 1.0, 1.0, 12.5, 0.3};
        const auto v = Make(s, count);
        const ChannelMeasurements m = Measure(v);
        ASSERT_TRUE(m.frequency);
        EXPECT_NEAR(*m.frequency / TrueFrequency(s), 1.0, 0.005);
        EXPECT_NEAR(*m.dutyCycle, 0.3, 0.01);
    }
}

TEST(FormatMeasurement, ProgramStyleTexts) {
    struct Case {
        Measurement which;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {Measurement::Maximum, 1.0, "1.00 V"},
        {Measurement::Maximum, 0.25, "250 mV"},
        {Measurement::Minimum, -0.0123, "-12.3 mV"},
        {Measurement::Mean, -1e-9, "-1.00 nV"},
        {Measurement::Mean, -1e-16, "0.00 pV"},
        {Measurement::Mean, 0.0, "0.00 V"},
        {Measurement::PeakToPeak, 12.34, "12.3 V"},
        {Measurement::Rms, 0.9996, "1.00 V"},
        {Measurement::Frequency, 1000.0, "1.000 kHz"},
        {Measurement::Frequency, 49.987, "49.99 Hz"},
        {Measurement::Frequency, 199999.9, "200.0 kHz"},
        {Measurement::Frequency, 999.96, "1.000 kHz"},
        {Measurement::Period, 0.001, "1.000 ms"},
        {Measurement::Period, 5e-6, "5.000 us"},
        {Measurement::RiseTime, 1.25e-5, "12.5 us"},
        {Measurement::DutyCycle, 0.5, "50.0 %"},
        {Measurement::DutyCycle, 0.251, "25.1 %"},
    };
    for (const Case& c : cases) {
        ChannelMeasurements m;
        switch (c.which) {
            case Measurement::Maximum: m.maximum = c.value; break;
            case Measurement::Minimum: m.minimum = c.value; break;
            case Measurement::Mean: m.mean = c.value; break;
            case Measurement::PeakToPeak: m.peakToPeak = c.value; break;
            case Measurement::Rms: m.rms = c.value; break;
            case Measurement::Frequency: m.frequency = c.value; break;
            case Measurement::Period: m.period = c.value; break;
            case Measurement::RiseTime: m.riseTime = c.value; break;
            case Measurement::DutyCycle: m.dutyCycle = c.value; break;
            default: break;
        }
        EXPECT_EQ(FormatMeasurement(m, c.which), c.text) << c.value;
    }
    EXPECT_EQ(FormatMeasurement(ChannelMeasurements{}, Measurement::AcRms), "---");
}

}  // namespace

namespace {

// A probe's factor multiplies the levels, and only them: every text of the
// panel at x1, x10 and x100.
TEST(AtProbeFactor, LevelsReadAtTheTipTimesStay) {
    ChannelMeasurements m;
    m.maximum = 1.25;
    m.minimum = -0.5;
    m.peakToPeak = 1.75;
    m.mean = 0.2;
    m.rms = 0.9;
    m.acRms = 0.0855;
    m.frequency = 1000;
    m.period = 1e-3;
    m.dutyCycle = 0.25;
    m.riseTime = 2e-6;
    m.fallTime = 3e-6;
    struct Row {
        Measurement which;
        const char* x1;
        const char* x10;
        const char* x100;
    };
    const Row rows[] = {
        {Measurement::Maximum, "1.25 V", "12.5 V", "125 V"},
        {Measurement::Minimum, "-500 mV", "-5.00 V", "-50.0 V"},
        {Measurement::PeakToPeak, "1.75 V", "17.5 V", "175 V"},
        {Measurement::Mean, "200 mV", "2.00 V", "20.0 V"},
        {Measurement::Rms, "900 mV", "9.00 V", "90.0 V"},
        {Measurement::AcRms, "85.5 mV", "855 mV", "8.55 V"},
        {Measurement::Frequency, "1.000 kHz", "1.000 kHz", "1.000 kHz"},
        {Measurement::Period, "1.000 ms", "1.000 ms", "1.000 ms"},
        {Measurement::DutyCycle, "25.0 %", "25.0 %", "25.0 %"},
        {Measurement::RiseTime, "2.00 us", "2.00 us", "2.00 us"},
        {Measurement::FallTime, "3.00 us", "3.00 us", "3.00 us"},
    };
    const ChannelMeasurements x10 = qv::AtProbeFactor(m, 10), x100 = qv::AtProbeFactor(m, 100);
    for (const Row& r : rows) {
        EXPECT_EQ(FormatMeasurement(qv::AtProbeFactor(m, 1), r.which), r.x1);
        EXPECT_EQ(FormatMeasurement(x10, r.which), r.x10);
        EXPECT_EQ(FormatMeasurement(x100, r.which), r.x100);
    }
    EXPECT_DOUBLE_EQ(*x10.maximum, 12.5);
    EXPECT_DOUBLE_EQ(*x100.frequency, 1000);
    // Absent values stay absent; a clipped block stays marked.
    ChannelMeasurements clipped;
    clipped.maximum = 1.0;
    clipped.overRange = true;
    const ChannelMeasurements read = qv::AtProbeFactor(clipped, 10);
    EXPECT_EQ(FormatMeasurement(read, Measurement::Maximum), "10.0 V?");
    EXPECT_EQ(FormatMeasurement(read, Measurement::Mean), "---");
}

}  // namespace
