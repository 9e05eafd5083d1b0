// The front panel as the pump thread sees it.
#include "mainwindow/OrvelFrame.h"

#include <algorithm>

void OrvelFrame::PublishPanelState() {
    PanelState s;
    if (m_ch1VoltsChoice) s.ch1VoltsIndex = m_ch1VoltsChoice->GetSelection();
    if (m_ch2VoltsChoice) s.ch2VoltsIndex = m_ch2VoltsChoice->GetSelection();
    if (m_ch1CouplingToggle) s.ch1CouplingPressed = m_ch1CouplingToggle->GetValue();
    if (m_ch2CouplingToggle) s.ch2CouplingPressed = m_ch2CouplingToggle->GetValue();
    if (m_ch1OnToggle) s.ch1OnPressed = m_ch1OnToggle->GetValue();
    if (m_ch2OnToggle) s.ch2OnPressed = m_ch2OnToggle->GetValue();
    if (m_ch1InvertToggle) s.ch1InvertPressed = m_ch1InvertToggle->GetValue();
    if (m_ch2InvertToggle) s.ch2InvertPressed = m_ch2InvertToggle->GetValue();
    if (m_ch1FftToggle) s.ch1FftPressed = m_ch1FftToggle->GetValue();
    if (m_ch2FftToggle) s.ch2FftPressed = m_ch2FftToggle->GetValue();
    if (m_timeBaseChoice) s.timeBaseIndex = m_timeBaseChoice->GetSelection();
    if (m_triggerEdgeToggle) s.triggerEdgePressed = m_triggerEdgeToggle->GetValue();
    if (m_singleTimeoutChoice) s.singleTimeoutIndex = m_singleTimeoutChoice->GetSelection();
    if (m_calOutputToggle) s.calOutputPressed = m_calOutputToggle->GetValue();
    if (m_mathOnToggle) s.mathOnPressed = m_mathOnToggle->GetValue();
    if (m_cursorXToggle) s.cursorXPressed = m_cursorXToggle->GetValue();
    if (m_cursorYToggle) s.cursorYPressed = m_cursorYToggle->GetValue();
    s.triggerSource = m_triggerSource;
    s.triggerLevel = m_triggerLevel;
    s.runMode = m_runMode;
    s.calFrequency = m_calFrequency;
    s.mathMode = m_mathMode;
    s.cursorChannel = m_cursorChannel;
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
