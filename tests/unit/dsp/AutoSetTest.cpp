// Auto-set's steps against a model of the instrument's view of a signal:
// the rule is met for a table of signals, a flat input ends as no signal
// after the tries it is owed, the cycles are bounded, and a clipped input
// backs off.
#include "dsp/AutoSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dsp/BlockMeasurements.h"
#include "model/VoltsScales.h"

namespace {

using qv::AutoSet;
using qv::AutoSetOutcome;
using qv::AutoSetView;
using qv::ChannelMeasurements;

struct Signal {
    double amplitude;  // volts, half the peak-to-peak
    double frequency;  // Hz; 0 for a flat line
    double offset = 0;
};

// What a block at a view measures of a signal: its levels unless the
// converter (nine divisions about the zero line) clips, a frequency only
// with two periods in the 512 pairs, aliased as sampling folds it.
ChannelMeasurements Measure(const Signal& s, const AutoSetView& v, int c) {
    ChannelMeasurements m;
    const double vpd = qv::VoltsPerDiv(v.panel.channels[c].volts);
    const double top = s.offset + s.amplitude, bottom = s.offset - s.amplitude;
    m.overRange = vpd <= 0 || top > 4.5 * vpd || bottom < -4.5 * vpd;
    m.maximum = std::min(top, 4.5 * vpd);
    m.minimum = std::max(bottom, -4.5 * vpd);
    m.peakToPeak = *m.maximum - *m.minimum;
    const double dt = qv::CaptureSampleInterval(v.panel.timeBase);
    const double rate = 1 / dt;
    double seen = std::fmod(s.frequency, rate);
    if (seen > rate / 2) seen = rate - seen;
    if (s.frequency > 0 && seen * 512 * dt >= 2) m.frequency = seen;
    if (s.amplitude == 0 || (s.frequency > 0 && seen < 1e-9)) m.peakToPeak = 0;  // on its own zero crossings
    return m;
}

// Steps until the run is over; the number of steps.
int RunSteps(AutoSet& a, AutoSetView& view, const std::function<ChannelMeasurements(const AutoSetView&)>& ch1,
        AutoSetOutcome& outcome) {
    for (int i = 0; i < 50; ++i) {
        const qv::AutoSetStep step = a.Step(view, {ch1(view), ChannelMeasurements{}});
        view = step.next;
        if (step.outcome != AutoSetOutcome::Continue) {
            outcome = step.outcome;
            return i + 1;
        }
    }
    outcome = AutoSetOutcome::Continue;
    return 50;
}

AutoSetView Start() {
    AutoSetView v;
    v.panel.channels[1].on = false;
    return v;
}

TEST(AutoSet, MeetsTheRuleForATableOfSignals) {
    const Signal signals[] = {
        {0.2, 10},   {0.5, 50},     {1, 1000},     {4, 2500},        {10, 20e3}, {1, 100e3},
        {0.35, 400e3}, {2, 7},       {0.25, 333},   {1, 1000, 0.5},   {10, 100},
    };
    for (const Signal& s : signals) {
        SCOPED_TRACE(testing::Message() << s.amplitude << " V, " << s.frequency << " Hz, offset " << s.offset);
        AutoSet a;
        AutoSetView view = Start();
        AutoSetOutcome outcome;
        const int steps = RunSteps(a, view, [&](const AutoSetView& v) { return Measure(s, v, 0); }, outcome);
        EXPECT_EQ(outcome, AutoSetOutcome::Settled);
        EXPECT_LE(steps, 6);
        const double periods = qv::PeriodsOnScreen(view.panel.timeBase, s.frequency);
        EXPECT_GE(periods, 2.0);
        EXPECT_LE(periods, 5.0);
        EXPECT_TRUE(qv::AutoSetTraceFits(view, 0, Measure(s, view, 0)))
            << "V/div index " << view.panel.channels[0].volts << ", zero " << view.zeroY[0];
        EXPECT_EQ(view.panel.trigger.source, qv::TriggerSource::Ch1);
    }
}

TEST(AutoSet, AFlatInputEndsAsNoSignalWithTheSettingsItStartedAt) {
    AutoSet a;
    AutoSetView view = Start();
    view.panel.timeBase = 12;
    const AutoSetView before = view;
    AutoSetOutcome outcome;
    AutoSetView last = view;
    // The most sensitive V/div, the fastest rate, a slow time base, then
    // the verdict.
    const int steps = RunSteps(a, last, [&](const AutoSetView& v) { return Measure({0, 0}, v, 0); }, outcome);
    EXPECT_EQ(outcome, AutoSetOutcome::NoSignal);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(last.panel.channels[0].volts, qv::kVoltsGnd - 1);
    EXPECT_NE(last.panel.timeBase, before.panel.timeBase);
    // No channel on: nothing to look at.
    AutoSet none;
    AutoSetView off = Start();
    off.panel.channels[0].on = false;
    EXPECT_EQ(none.Step(off, {}).outcome, AutoSetOutcome::NoSignal);
}

TEST(AutoSet, ASignalThatNeverSettlesGivesUpAfterTheCycles) {
    AutoSet a(5);
    AutoSetView view = Start();
    int n = 0;
    AutoSetOutcome outcome;
    // A frequency that jumps each block keeps the time base moving.
    const int steps = RunSteps(
        a, view,
        [&](const AutoSetView& v) { return Measure({1, ++n % 2 ? 50.0 : 50e3}, v, 0); }, outcome);
    EXPECT_EQ(outcome, AutoSetOutcome::GaveUp);
    EXPECT_EQ(steps, 5);
}

TEST(AutoSet, AClippedInputBacksOffAndACentredTraceTriggersAtItsMiddle) {
    AutoSet a;
    AutoSetView view = Start();
    view.panel.channels[0].volts = qv::kVoltsGnd - 1;  // 100 mV/div
    ChannelMeasurements clipped = Measure({5, 1000}, view, 0);
    ASSERT_TRUE(clipped.overRange);
    const qv::AutoSetStep step = a.Step(view, {clipped, ChannelMeasurements{}});
    EXPECT_EQ(step.outcome, AutoSetOutcome::Continue);
    EXPECT_EQ(step.next.panel.channels[0].volts, qv::kVoltsGnd - 3);

    // 1 V of offset under a 0.5 V sine: 200 mV/div would fit its span, but
    // not its middle within the trigger's reach (2.4 divisions); at
    // 500 mV/div the zero line goes two divisions down, the level (in steps
    // of 8 rows) two up from it.
    AutoSet b;
    AutoSetView v = Start();
    v.panel.channels[0].volts = 3;
    const qv::AutoSetStep s = b.Step(v, {Measure({0.5, 1000, 1.0}, v, 0), ChannelMeasurements{}});
    EXPECT_EQ(s.next.panel.channels[0].volts, 3);
    EXPECT_EQ(s.next.zeroY[0], 280);
    EXPECT_EQ(s.next.panel.trigger.level, -96);
}

}  // namespace
