#pragma once
// An auto-set run over the session's blocks: the settings to publish, and
// each block taken at them stepped through dsp/AutoSet. A controller (the
// window, a test) publishes Wanted(), marks the settings changed, and hands
// every published block's store to OnBlock until the run is over.
#include <optional>

#include "dsp/AutoSet.h"
#include "session/Session.h"

namespace qv {

class AutoSetRun {
public:
    explicit AutoSetRun(const AutoSetView& start, int maxCycles = kAutoSetMaxCycles);
    const AutoSetView& Wanted() const { return m_wanted; }
    // Nothing for a block taken at other settings (one in flight when they
    // changed) or once the run is over; else the step, whose next settings
    // are then the wanted ones.
    std::optional<AutoSetStep> OnBlock(const BlockStore& store);
    bool Over() const { return m_over; }
    int Cycles() const { return m_autoSet.Cycles(); }

private:
    AutoSet m_autoSet;
    AutoSetView m_wanted;
    bool m_over = false;
};

}  // namespace qv
