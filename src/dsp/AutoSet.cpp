#include "dsp/AutoSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dsp/BlockMeasurements.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {
namespace {

// A trace is sized to span at most this many of the six divisions, so that
// centred it keeps a quarter division clear of either edge.
constexpr double kFitDivisions = 5.5;
// Less than this (in divisions at the block's V/div) is no signal.
constexpr double kPresentDivisions = 0.2;
// A level this far from the zero line is a signal too: beyond any zero
// offset the input stage shows.
constexpr double kPresentLevelDivisions = 0.5;
// Fewer samples per period than this may be an alias of a faster signal.
constexpr double kTrustedSamplesPerPeriod = 6.0;
// A zero line or trigger level this close to the wanted one stands.
constexpr int kSettledRows = 4;
constexpr int kSettledLevel = kTriggerStepPixels;
constexpr int kScreenDivisions = 10;
// The rule's lower bound: half of the graticule's six divisions.
constexpr double kHalfHeightDivisions = 3.0;

int MostSensitiveVolts() { return kVoltsGnd - 1; }

// The fastest time base shown as captured, and the slowest that triggers
// (the roll time bases scroll instead).
int FastestCapturedTimeBase() {
    for (int i = 0; i < kTimeBaseIndexCount; ++i)
        if (TimeBaseAt(i).stretch == 1 && !TimeBaseAt(i).roll) return i;
    return kDefaultTimeBase;
}
int SlowestTriggeredTimeBase() {
    for (int i = kTimeBaseIndexCount - 1; i >= 0; --i)
        if (!TimeBaseAt(i).roll) return i;
    return kDefaultTimeBase;
}

// The fastest time base that shows at least two periods; the table's steps
// (at most 2.5 apart) keep it at five or fewer.
int TimeBaseFor(double frequency) {
    const int slowest = SlowestTriggeredTimeBase();
    for (int i = 0; i <= slowest; ++i)
        if (!TimeBaseAt(i).roll && PeriodsOnScreen(i, frequency) >= kAutoSetMinPeriods) return i;
    return slowest;
}

// The most sensitive V/div a span fits at, with its middle near enough to
// the zero line for the trigger level to reach it and the zero line to stay
// on the graticule when the trace is centred.
int VoltsFor(double peakToPeak, double middle) {
    const double reach = kTriggerMaxSteps * kTriggerStepPixels / static_cast<double>(kScreenUnitsPerDivision);
    for (int i = MostSensitiveVolts(); i >= 0; --i)
        if (peakToPeak <= kFitDivisions * VoltsPerDiv(i) && std::fabs(middle) <= reach * VoltsPerDiv(i)) return i;
    return 0;
}

// A span, or a level well off the zero line (the flat part of a slow
// square wave, a block within one slope of a slow sine).
bool Present(const ChannelMeasurements& m, int voltsIndex) {
    const double vpd = VoltsPerDiv(voltsIndex);
    return m.overRange || (m.peakToPeak && *m.peakToPeak >= kPresentDivisions * vpd) ||
           (m.mean && std::fabs(*m.mean) >= kPresentLevelDivisions * vpd);
}

// The row a voltage is drawn at.
double RowOf(double volts, int zeroY, bool invert, double voltsPerPixel) {
    const double offset = volts / voltsPerPixel;
    return invert ? zeroY + offset : zeroY - offset;
}

// The zero line that puts a level at the centre row, kept on the graticule.
int ZeroFor(double volts, bool invert, double voltsPerPixel) {
    const double offset = volts / voltsPerPixel;
    const double row = invert ? kAutoSetCentreRow - offset : kAutoSetCentreRow + offset;
    return static_cast<int>(std::lround(std::clamp(row, double(kAutoSetTopRow), double(kAutoSetBottomRow))));
}

bool InsideGraticule(const AutoSetView& view, int c, const ChannelMeasurements& m) {
    const double vpp = VoltsPerPixel(view.panel.channels[c].volts);
    if (vpp <= 0 || !m.maximum || !m.minimum) return false;
    const bool invert = view.panel.channels[c].invert;
    const double a = RowOf(*m.maximum, view.zeroY[c], invert, vpp);
    const double b = RowOf(*m.minimum, view.zeroY[c], invert, vpp);
    return std::min(a, b) > kAutoSetTopRow && std::max(a, b) < kAutoSetBottomRow;
}

}  // namespace

double PeriodsOnScreen(int timeBaseIndex, double frequency) {
    // The table's time per division is in units of 10 ns.
    return kScreenDivisions * TimeBaseValue(timeBaseIndex) * 1e-8 * frequency;
}

bool AutoSetTraceFits(const AutoSetView& view, int c, const ChannelMeasurements& m) {
    if (m.overRange || !m.peakToPeak) return false;
    const double vpd = VoltsPerDiv(view.panel.channels[c].volts);
    return vpd > 0 && *m.peakToPeak >= kHalfHeightDivisions * vpd && InsideGraticule(view, c, m);
}

AutoSetStep AutoSet::Step(const AutoSetView& taken, const std::array<ChannelMeasurements, kChannelCount>& measured) {
    ++m_cycles;
    AutoSetStep step;
    step.next = taken;
    AutoSetView& next = step.next;
    bool settled = true;
    bool anyOn = false, allSensitive = true;
    std::array<bool, kChannelCount> present{};

    // Each channel's V/div and zero line from its own span.
    for (int c = 0; c < kChannelCount; ++c) {
        const Channel& ch = taken.panel.channels[c];
        if (!ch.on) continue;
        anyOn = true;
        if (!IsVoltsIndex(ch.volts) || ch.volts == kVoltsGnd) {
            // "GND" shows no input: look at it first.
            next.panel.channels[c].volts = kDefaultVolts;
            settled = false;
            allSensitive = false;
            continue;
        }
        if (ch.volts != MostSensitiveVolts()) allSensitive = false;
        const ChannelMeasurements& m = measured[c];
        present[c] = Present(m, ch.volts);
        if (!present[c]) continue;
        if (m.overRange) {
            // Clipped: its span is unknown, two steps less sensitive at once.
            if (ch.volts > 0) {
                next.panel.channels[c].volts = std::max(0, ch.volts - 2);
                settled = false;
            }
            continue;
        }
        if (!m.maximum || !m.minimum || !m.peakToPeak) continue;
        const int volts = VoltsFor(*m.peakToPeak, (*m.maximum + *m.minimum) / 2);
        next.panel.channels[c].volts = volts;
        next.zeroY[c] = ZeroFor((*m.maximum + *m.minimum) / 2, ch.invert, VoltsPerPixel(volts));
        if (volts != ch.volts || std::abs(next.zeroY[c] - taken.zeroY[c]) > kSettledRows ||
            !InsideGraticule(taken, c, m))
            settled = false;
    }

    const int fastest = FastestCapturedTimeBase();
    const bool fastRate = CaptureSampleInterval(taken.panel.timeBase) <= CaptureSampleInterval(fastest);
    if (fastRate) m_triedFast = true;
    if (allSensitive) m_triedSensitive = true;

    int source = -1;
    const int chosen = ByteOf(taken.panel.trigger.source);
    if (chosen < kChannelCount && present[chosen]) {
        source = chosen;
    } else {
        for (int c = 0; c < kChannelCount && source < 0; ++c)
            if (present[c]) source = c;
    }

    if (source < 0) {
        // Nothing seen: the most sensitive V/div, then the fastest rate (a
        // fast signal sampled at its own period looks flat), then a slow
        // time base, then give up.
        const bool exhausted = m_cycles >= m_maxCycles;
        if (anyOn && !m_triedSensitive && !exhausted) {
            for (int c = 0; c < kChannelCount; ++c)
                if (taken.panel.channels[c].on) next.panel.channels[c].volts = MostSensitiveVolts();
            return step;
        }
        if (anyOn && !m_triedFast && !exhausted) {
            next.panel.timeBase = fastest;
            m_triedFast = true;
            return step;
        }
        // A slow signal seen within one flat stretch.
        if (anyOn && !m_triedSlow && !exhausted) {
            next.panel.timeBase = SlowestTriggeredTimeBase() - 1;
            m_triedSlow = true;
            return step;
        }
        step.outcome = AutoSetOutcome::NoSignal;
        step.next = taken;
        return step;
    }

    // The time base from the trigger channel's frequency.
    next.panel.trigger.source = static_cast<TriggerSource>(source);
    if (source != chosen) settled = false;
    const ChannelMeasurements& m = measured[source];
    const int timeBase = taken.panel.timeBase;
    if (m.frequency && *m.frequency > 0) {
        const double samplesPerPeriod = 1.0 / (*m.frequency * CaptureSampleInterval(timeBase));
        if (samplesPerPeriod < kTrustedSamplesPerPeriod && !m_triedFast) {
            next.panel.timeBase = fastest;
            m_triedFast = true;
        } else {
            next.panel.timeBase = TimeBaseFor(*m.frequency);
        }
    } else if (!m.overRange) {
        // A level without a span may be a fast signal sampled at its own
        // period: the fastest rate first, once, and from there up. Otherwise
        // a signal with fewer than two periods in the block: ten times
        // slower (three steps of the table).
        const double vpd = VoltsPerDiv(taken.panel.channels[source].volts);
        const bool flat = !(m.peakToPeak && *m.peakToPeak >= kPresentDivisions * vpd);
        if (flat && !m_triedFast) {
            next.panel.timeBase = fastest;
            m_triedFast = true;
        } else {
            next.panel.timeBase = std::min(timeBase + 3, SlowestTriggeredTimeBase());
        }
    }
    if (next.panel.timeBase != timeBase) settled = false;

    // The trigger level at the middle of the trigger channel's span.
    if (!m.overRange && m.maximum && m.minimum) {
        const double vpp = VoltsPerPixel(next.panel.channels[source].volts);
        if (vpp > 0) {
            const int level = static_cast<int>(std::lround(-(*m.maximum + *m.minimum) / 2 / vpp));
            next.panel.trigger.level = InstrumentTriggerLevel(level);
            if (std::abs(next.panel.trigger.level - taken.panel.trigger.level) >= kSettledLevel) settled = false;
        }
    }

    if (settled) {
        step.outcome = AutoSetOutcome::Settled;
        step.next = taken;
    } else if (m_cycles >= m_maxCycles) {
        step.outcome = AutoSetOutcome::GaveUp;
    }
    return step;
}

}  // namespace qv
