#pragma once
// Auto-set: the V/div of each channel shown, the time base, the trigger
// source and level, and each trace's zero line, chosen for the signals the
// instrument sees, one block at a time. Each step reads the measurements of
// a block taken at the settings it chose last and gives the next settings,
// until the screen holds at least 2 and at most 5 periods of the trigger
// channel and each channel's trace spans at least half the height without
// leaving it. Toolkit-free.
#include <array>

#include "dsp/Measurements.h"
#include "model/FrontPanel.h"

namespace qv {

// What auto-set sets: the front panel and each channel's zero line (screen
// rows, 30 at the graticule's top, 330 at its bottom).
struct AutoSetView {
    FrontPanel panel;
    std::array<int, kChannelCount> zeroY{{180, 180}};
};

enum class AutoSetOutcome {
    Continue,  // publish the next settings and step again with a block taken at them
    Settled,   // the settings meet the rule
    NoSignal,  // no channel shown carries a signal at any V/div tried
    GaveUp,    // the cycles ran out; the last settings stand
};

struct AutoSetStep {
    AutoSetOutcome outcome = AutoSetOutcome::Continue;
    AutoSetView next;
};

// The screen's rows and the rule's figures.
constexpr int kAutoSetTopRow = 30, kAutoSetBottomRow = 330, kAutoSetCentreRow = 180;
constexpr double kAutoSetMinPeriods = 2.0, kAutoSetMaxPeriods = 5.0;
constexpr int kAutoSetMaxCycles = 10;

class AutoSet {
public:
    explicit AutoSet(int maxCycles = kAutoSetMaxCycles) : m_maxCycles(maxCycles) {}
    // taken: the settings the block was taken at; measured: its channels'
    // measurements.
    AutoSetStep Step(const AutoSetView& taken, const std::array<ChannelMeasurements, kChannelCount>& measured);
    int Cycles() const { return m_cycles; }

private:
    int m_maxCycles;
    int m_cycles = 0;
    bool m_triedFast = false;       // a block at the fastest rate was seen
    bool m_triedSensitive = false;  // a block at the most sensitive V/div was seen
    bool m_triedSlow = false;       // one at a slow time base was asked for
};

// Whether a channel's trace at a view is within the rule: at least half the
// height, inside the graticule, measured without clipping. For tests and
// for the step's own check.
bool AutoSetTraceFits(const AutoSetView& view, int channel, const ChannelMeasurements& m);
// Periods of a frequency on the screen at a time base (its ten divisions).
double PeriodsOnScreen(int timeBaseIndex, double frequency);

}  // namespace qv
