// The front panel as the pump thread sees it.
#include "mainwindow/OrvelFrame.h"

#include <algorithm>

void OrvelFrame::PublishPanelState() {
    PanelState s;
    s.front = ReadFrontPanel();
    s.spectrumWindow = m_viewOptions.spectrumWindow;
    s.spectrumAveraging = m_viewOptions.spectrumAveraging;
    s.firmwareVersion = m_firmwareVersion;
    for (int c = 0; c < qv::kChannelCount; ++c) {
        // A pointer to member picks the channel's own offset array; the reference keeps its
        // length, which std::begin and std::end need.
        const int (&offsets)[qv::kZeroOffsetCount] = this->*kChannelMembers[c].zeroOffsets;
        std::copy(std::begin(offsets), std::end(offsets), s.zeroOffsets[c].begin());
    }
    // The snapshot is built before locking, so readers wait only for this one assignment.
    std::lock_guard<std::mutex> lock(m_panelMutex);
    m_panelState = s;
}

// Returns a copy, which stays consistent after the lock is released.
PanelState OrvelFrame::ReadPanelState() const {
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return m_panelState;
}
