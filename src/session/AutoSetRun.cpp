#include "session/AutoSetRun.h"

#include "device/Protocol.h"

namespace qv {

AutoSetRun::AutoSetRun(const AutoSetView& start, int maxCycles) : m_autoSet(maxCycles), m_wanted(start) {}

std::optional<AutoSetStep> AutoSetRun::OnBlock(const BlockStore& store) {
    if (m_over || !store.settingsValid) return std::nullopt;
    // The frame says what the block was taken at; the rest of the view
    // (channels on, invert, zero lines) does not change what it measures.
    if (ComputeSettingsFrame(store.settings) != ComputeSettingsFrame(SettingsFrameInputOf(m_wanted.panel)))
        return std::nullopt;
    std::array<ChannelMeasurements, kChannelCount> measured;
    for (int c = 0; c < kChannelCount; ++c) measured[c] = store.channels[c].measurements;
    AutoSetStep step = m_autoSet.Step(m_wanted, measured);
    m_wanted = step.next;
    m_over = step.outcome != AutoSetOutcome::Continue;
    return step;
}

}  // namespace qv
