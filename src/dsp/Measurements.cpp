#include "dsp/Measurements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "dsp/Spectrum.h"
#include "dsp/SpectrumWindow.h"

namespace qv {
namespace {

// The crossing detector's thresholds lie this fraction of the peak-to-peak
// above and below the middle level, so noise smaller than a fifth of the
// signal's swing cannot make a crossing.
constexpr double kHysteresis = 0.1;
// Edges kept for the rise and fall times (the first ones of the block).
constexpr int kMaxEdges = 64;
// Samples an edge must hold strictly between its 10 % and 90 % levels for
// its time to be measured. With fewer, the straight lines between samples
// cut the corners of the edge and the time comes out long: a 400 kHz sine at
// 2 MHz, 1.5 samples from 10 % to 90 %, read 800 to 980 ns for 738; with
// three samples a sine still reads up to 12 % long, with four about 3 %.
constexpr std::size_t kMinEdgeSamples = 4;
// The duty cycle is read from middle-level crossings, each of which an edge
// that jumps from below 10 % to above 90 % between two samples leaves
// uncertain by up to a sample; with such edges it is given only where a
// period holds this many samples (a sample is then at most 5 % of it).
constexpr double kMinDutySamples = 20.0;
// Crossing periods agree when they differ by at most this fraction of the
// period plus kPeriodSlack samples (a sharp edge lands on either side of a
// sample).
constexpr double kPeriodTolerance = 0.05;
constexpr double kPeriodSlack = 2.0;
// The spectrum fallback: at most this many samples, at least kMinSpectrum,
// and the peak and its two neighbours each side must hold this share of the
// block's AC power.
constexpr int kMaxSpectrum = 1024;
constexpr int kMinSpectrum = 64;
constexpr double kClearPeakShare = 0.7;

// Times (in samples) of one kind of crossing: how many, the first and last,
// and the spread of the gaps between neighbours.
struct CrossingSeries {
    int count = 0;
    double first = 0, last = 0;
    double minGap = std::numeric_limits<double>::infinity(), maxGap = 0;
    void Add(double t) {
        if (count == 0) {
            first = t;
        } else {
            const double gap = t - last;
            minGap = std::min(minGap, gap);
            maxGap = std::max(maxGap, gap);
        }
        last = t;
        ++count;
    }
    int Periods() const { return count > 0 ? count - 1 : 0; }
    double Span() const { return count > 1 ? last - first : 0.0; }
};

// One middle-level crossing: the sample before it and its direction.
struct Edge {
    std::size_t index;  // volts[index] on one side of the middle, volts[index + 1] on the other
    bool rising;
};

// Time where the straight line between samples i and i + 1 meets level.
double CrossingTime(const float* v, std::size_t i, double level) {
    const double a = v[i], b = v[i + 1];
    return b == a ? static_cast<double>(i) : static_cast<double>(i) + (level - a) / (b - a);
}

// 10-90 % time of one edge in samples, searched no further back than from
// and no further on than to; absent when the edge does not reach both levels
// there, holds fewer than kMinEdgeSamples samples between them or turns
// back on its way from one to the other (then the sampling does not resolve
// it: only a bound is known, not a time).
std::optional<double> EdgeTime(const float* v, const Edge& e, std::size_t from, std::size_t to, double low,
                               double high) {
    // Rising: walk back to the last sample at or below the low level, on to
    // the first at or above the high level. A falling edge mirrors that.
    const double start = e.rising ? low : high;
    const double end = e.rising ? high : low;
    auto beforeStart = [&](float x) { return e.rising ? x <= start : x >= start; };
    auto pastEnd = [&](float x) { return e.rising ? x >= end : x <= end; };
    std::size_t k = e.index;
    while (!beforeStart(v[k])) {
        if (k <= from) return std::nullopt;
        --k;
    }
    std::size_t m = e.index + 1;
    while (!pastEnd(v[m])) {
        if (m >= to) return std::nullopt;
        ++m;
    }
    if (m - k - 1 < kMinEdgeSamples) return std::nullopt;
    for (std::size_t j = k; j < m; ++j)
        if (e.rising ? v[j + 1] < v[j] : v[j + 1] > v[j]) return std::nullopt;
    return CrossingTime(v, m - 1, end) - CrossingTime(v, k, start);
}

// Cycles per sample of a clear spectral peak holding at least two periods of
// the block, from a Hann-windowed transform of the block's first samples.
std::optional<double> SpectrumFrequency(const float* v, std::size_t count, double mean) {
    int n = kMaxSpectrum;
    while (n > kMinSpectrum && static_cast<std::size_t>(n) > count) n /= 2;
    if (static_cast<std::size_t>(n) > count) return std::nullopt;
    float re[kMaxSpectrum], im[kMaxSpectrum], mags[kMaxSpectrum / 2 + 1];
    for (int j = 0; j < n; ++j)
        re[j] = static_cast<float>((v[j] - mean) * WindowValue(SpectrumWindow::Hann, j, n));
    ComplexFft(n, false, re, nullptr, re, im);
    const int half = n / 2;
    double total = 0;
    for (int k = 0; k <= half; ++k) {
        mags[k] = std::hypot(re[k], im[k]);
        if (k > 0) total += static_cast<double>(mags[k]) * mags[k];
    }
    const int peak = PeakBin(mags, half);
    double local = 0;
    for (int k = std::max(1, peak - 2); k <= std::min(half, peak + 2); ++k)
        local += static_cast<double>(mags[k]) * mags[k];
    if (!(total > 0) || local < kClearPeakShare * total) return std::nullopt;
    const double cyclesPerSample = InterpolatePeak(SpectrumWindow::Hann, mags, half + 1, peak) / n;
    if (cyclesPerSample * static_cast<double>(count) < 2.0) return std::nullopt;
    return cyclesPerSample;
}

}  // namespace

ChannelMeasurements MeasureChannel(const float* volts, std::size_t count, double sampleInterval, bool overRange,
                                   double flatSpan) {
    ChannelMeasurements m;
    m.overRange = overRange;
    if (volts == nullptr || count == 0) return m;

    // Levels in one pass, four lanes at a time so the additions do not wait
    // on each other. Sums are taken about the first sample, so a large
    // offset does not swamp the AC power.
    const float origin = volts[0];
    float lo = origin, hi = origin;
    double deviation = 0, deviationSquares = 0;
    std::size_t i = 0;
    // Chunks of kChunk samples in kLanes independent float lanes (short
    // enough for float sums to stay exact to a few parts per million), added
    // into doubles after each chunk.
    constexpr int kLanes = 8, kChunk = 64;
    for (; i + kChunk <= count; i += kChunk) {
        float s[kLanes] = {}, q[kLanes] = {}, mn[kLanes], mx[kLanes];
        for (int lane = 0; lane < kLanes; ++lane) mn[lane] = mx[lane] = origin;
        for (int k = 0; k < kChunk; k += kLanes) {
            for (int lane = 0; lane < kLanes; ++lane) {
                const float x = volts[i + k + lane];
                mn[lane] = x < mn[lane] ? x : mn[lane];
                mx[lane] = x > mx[lane] ? x : mx[lane];
                const float d = x - origin;
                s[lane] += d;
                q[lane] += d * d;
            }
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            lo = std::min(lo, mn[lane]);
            hi = std::max(hi, mx[lane]);
            deviation += s[lane];
            deviationSquares += q[lane];
        }
    }
    for (; i < count; ++i) {
        const float x = volts[i];
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        const double d = static_cast<double>(x) - origin;
        deviation += d;
        deviationSquares += d * d;
    }
    if (!std::isfinite(deviation) || !std::isfinite(deviationSquares) || std::isnan(lo) || std::isnan(hi)) return m;
    const double n = static_cast<double>(count);
    const double meanDeviation = deviation / n;
    const double mean = origin + meanDeviation;
    const double acPower = std::max(0.0, deviationSquares / n - meanDeviation * meanDeviation);
    m.maximum = hi;
    m.minimum = lo;
    m.peakToPeak = static_cast<double>(hi) - lo;
    m.mean = mean;
    m.acRms = std::sqrt(acPower);
    m.rms = std::sqrt(acPower + mean * mean);

    const double span = *m.peakToPeak;
    const bool flat = !(span > flatSpan) || span <= 0;
    if (flat || !(sampleInterval > 0) || !std::isfinite(sampleInterval)) return m;

    // Middle-level crossings, each confirmed only once the signal has passed
    // the threshold on the far side; its time is then found by walking back
    // to the last sample on the near side of the middle.
    const float mid = static_cast<float>((static_cast<double>(hi) + lo) / 2);
    const float upper = static_cast<float>(mid + kHysteresis * span);
    const float lower = static_cast<float>(mid - kHysteresis * span);
    // Whether some edge jumps across the whole 10-90 % band between the two
    // samples either side of its middle crossing.
    const double level10 = lo + 0.1 * span, level90 = lo + 0.9 * span;
    bool jumpingCrossing = false;
    auto jumps = [&](std::size_t j) {
        return std::min(volts[j], volts[j + 1]) <= level10 && std::max(volts[j], volts[j + 1]) >= level90;
    };
    CrossingSeries rising, falling;
    Edge edges[kMaxEdges];
    int edgeCount = 0;
    double highTime = 0, lowTime = 0;
    int highCount = 0, lowCount = 0;
    double lastRise = 0, lastFall = 0;
    bool high = false;
    i = 0;
    while (i < count && volts[i] <= upper && volts[i] >= lower) ++i;
    if (i < count) high = volts[i] > upper;
    while (i < count) {
        if (high) {
            while (i < count && volts[i] >= lower) ++i;
            if (i == count) break;
            std::size_t j = i;  // volts[i] < lower; some earlier sample was above upper
            while (volts[j] < mid) --j;
            const double t = CrossingTime(volts, j, mid);
            jumpingCrossing = jumpingCrossing || jumps(j);
            falling.Add(t);
            if (rising.count > 0) highTime += t - lastRise, ++highCount;
            lastFall = t;
            if (edgeCount < kMaxEdges) edges[edgeCount++] = {j, false};
        } else {
            while (i < count && volts[i] <= upper) ++i;
            if (i == count) break;
            std::size_t j = i;
            while (volts[j] >= mid) --j;
            const double t = CrossingTime(volts, j, mid);
            jumpingCrossing = jumpingCrossing || jumps(j);
            rising.Add(t);
            if (falling.count > 0) lowTime += t - lastFall, ++lowCount;
            lastRise = t;
            if (edgeCount < kMaxEdges) edges[edgeCount++] = {j, true};
        }
        high = !high;
    }

    // Frequency from the crossings: both kinds' whole periods together, the
    // gaps of each kind agreeing, and at least two periods in the block.
    const int periods = rising.Periods() + falling.Periods();
    if (periods > 0) {
        const double period = (rising.Span() + falling.Span()) / periods;
        const double tolerance = kPeriodTolerance * period + kPeriodSlack;
        bool regular = true;
        for (const CrossingSeries* s : {&rising, &falling})
            if (s->count > 2 && s->maxGap - s->minGap > tolerance) regular = false;
        if (rising.Periods() > 0 && falling.Periods() > 0 &&
            std::fabs(rising.Span() / rising.Periods() - falling.Span() / falling.Periods()) > tolerance)
            regular = false;
        if (regular && n >= 2 * period && period > 0) {
            m.period = period * sampleInterval;
            m.frequency = 1.0 / *m.period;
            if (highCount > 0) m.dutyCycle = std::clamp(highTime / highCount / period, 0.0, 1.0);
            else if (lowCount > 0) m.dutyCycle = std::clamp(1.0 - lowTime / lowCount / period, 0.0, 1.0);
        }
    } else if (auto cycles = SpectrumFrequency(volts, count, mean)) {
        m.frequency = *cycles / sampleInterval;
        m.period = 1.0 / *m.frequency;
        m.frequencyFromSpectrum = true;
    }

    // Rise and fall: the mean over the edges whose 10 % and 90 % levels are
    // both reached between the neighbouring crossings.
    double riseSum = 0, fallSum = 0;
    int riseCount = 0, fallCount = 0;
    for (int e = 0; e < edgeCount; ++e) {
        const std::size_t from = e > 0 ? edges[e - 1].index + 1 : 0;
        const std::size_t to = e + 1 < edgeCount ? edges[e + 1].index : count - 1;
        const auto t = EdgeTime(volts, edges[e], from, to, level10, level90);
        if (!t) continue;
        if (edges[e].rising)
            riseSum += *t, ++riseCount;
        else
            fallSum += *t, ++fallCount;
    }
    // Edges only count where the crossings are trustworthy: a regular
    // signal, or a lone step.
    const bool edgesTrusted = m.frequency.has_value() || periods == 0;
    if (edgesTrusted && riseCount > 0) m.riseTime = riseSum / riseCount * sampleInterval;
    if (edgesTrusted && fallCount > 0) m.fallTime = fallSum / fallCount * sampleInterval;
    if (m.dutyCycle && jumpingCrossing && *m.period / sampleInterval < kMinDutySamples) m.dutyCycle.reset();
    return m;
}

namespace {

enum class Unit { Volt, Hertz, Second, Ratio };

struct MeasurementRow {
    Measurement which;
    const char* label;
    Unit unit;
    int digits;  // significant digits
    bool clipSensitive;
    std::optional<double> ChannelMeasurements::*value;
};

// One row per measurement, in the panel's order.
const MeasurementRow kRows[kMeasurementCount] = {
    {Measurement::Maximum, "Max", Unit::Volt, 3, true, &ChannelMeasurements::maximum},
    {Measurement::Minimum, "Min", Unit::Volt, 3, true, &ChannelMeasurements::minimum},
    {Measurement::PeakToPeak, "Pk-Pk", Unit::Volt, 3, true, &ChannelMeasurements::peakToPeak},
    {Measurement::Mean, "Mean", Unit::Volt, 3, true, &ChannelMeasurements::mean},
    {Measurement::Rms, "RMS", Unit::Volt, 3, true, &ChannelMeasurements::rms},
    {Measurement::AcRms, "AC RMS", Unit::Volt, 3, true, &ChannelMeasurements::acRms},
    {Measurement::Frequency, "Freq", Unit::Hertz, 4, false, &ChannelMeasurements::frequency},
    {Measurement::Period, "Period", Unit::Second, 4, false, &ChannelMeasurements::period},
    {Measurement::DutyCycle, "Duty+", Unit::Ratio, 3, true, &ChannelMeasurements::dutyCycle},
    {Measurement::RiseTime, "Rise", Unit::Second, 3, true, &ChannelMeasurements::riseTime},
    {Measurement::FallTime, "Fall", Unit::Second, 3, true, &ChannelMeasurements::fallTime},
};

const MeasurementRow& RowOf(Measurement which) {
    const int i = static_cast<int>(which);
    return kRows[i >= 0 && i < kMeasurementCount ? i : 0];
}

const char* UnitText(Unit unit) {
    switch (unit) {
        case Unit::Volt: return "V";
        case Unit::Hertz: return "Hz";
        case Unit::Second: return "s";
        case Unit::Ratio: return "%";
    }
    return "";
}

// value with `digits` significant digits and an SI prefix: 0.25 V -> "250 mV".
std::string Engineering(double value, int digits, const char* unit) {
    static const char* const kPrefixes[] = {"p", "n", "u", "m", "", "k", "M", "G"};
    constexpr int kUnitPrefix = 4;
    const double magnitude = std::fabs(value);
    int prefix = kUnitPrefix;
    if (magnitude > 0) {
        prefix = kUnitPrefix + static_cast<int>(std::floor(std::log10(magnitude) / 3));
        prefix = std::clamp(prefix, 0, 7);
    }
    double scaled = value / std::pow(1000.0, prefix - kUnitPrefix);
    // Decimals for `digits` significant digits; a value that rounds up to
    // 1000 moves on to the next prefix.
    auto decimalsOf = [&](double s) {
        const double a = std::fabs(s);
        const int whole = a >= 100 ? 3 : a >= 10 ? 2 : 1;
        return std::max(0, digits - whole);
    };
    int decimals = decimalsOf(scaled);
    const double rounded = std::round(std::fabs(scaled) * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    if (rounded >= 1000 && prefix < 7) {
        ++prefix;
        scaled /= 1000;
        decimals = decimalsOf(scaled);
    } else if (rounded == 0) {
        scaled = 0;  // no "-0.00"
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f %s%s", decimals, scaled, kPrefixes[prefix], unit);
    return buffer;
}

}  // namespace

const char* MeasurementLabel(Measurement which) { return RowOf(which).label; }

std::optional<double> MeasurementValue(const ChannelMeasurements& m, Measurement which) {
    return m.*(RowOf(which).value);
}

bool MeasurementClipSensitive(Measurement which) { return RowOf(which).clipSensitive; }

bool MeasurementIsVoltage(Measurement which) { return RowOf(which).unit == Unit::Volt; }

ChannelMeasurements AtProbeFactor(ChannelMeasurements m, int factor) {
    for (const MeasurementRow& row : kRows)
        if (row.unit == Unit::Volt && (m.*(row.value))) *(m.*(row.value)) *= factor;
    return m;
}

std::string FormatMeasurement(const ChannelMeasurements& m, Measurement which) {
    std::string text = FormatMeasurementValue(which, MeasurementValue(m, which));
    if (text != "---" && m.overRange && MeasurementClipSensitive(which)) text += "?";
    return text;
}

std::string FormatMeasurementValue(Measurement which, std::optional<double> value) {
    const MeasurementRow& row = RowOf(which);
    if (!value || !std::isfinite(*value)) return "---";
    std::string text;
    if (row.unit == Unit::Ratio) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f %%", *value * 100);
        text = buffer;
    } else {
        text = Engineering(*value, row.digits, UnitText(row.unit));
    }
    return text;
}

}  // namespace qv
