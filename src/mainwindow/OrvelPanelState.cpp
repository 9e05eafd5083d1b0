// The front panel as the pump thread sees it.
#include "mainwindow/OrvelFrame.h"

#include <algorithm>

void OrvelFrame::PublishPanelState() {
    PanelState s = qv::PanelStateOf(ReadFrontPanel());
    s.spectrumWindow = m_viewOptions.spectrumWindow;
    s.spectrumAveraging = m_viewOptions.spectrumAveraging;
    s.firmwareVersion = m_firmwareVersion;
    std::copy(std::begin(m_ch1ZeroOffsets), std::end(m_ch1ZeroOffsets), s.ch1ZeroOffsets);
    std::copy(std::begin(m_ch2ZeroOffsets), std::end(m_ch2ZeroOffsets), s.ch2ZeroOffsets);
    std::lock_guard<std::mutex> lock(m_panelMutex);
    m_panelState = s;
}

PanelState OrvelFrame::ReadPanelState() const {
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return m_panelState;
}
