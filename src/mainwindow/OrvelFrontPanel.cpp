// The binding between the front panel's controls and qv::FrontPanel, written
// once per control: ReadFrontPanel gathers the model from the controls and
// the panel members, ShowFrontPanel sets them from it (with the labels).
#include "mainwindow/OrvelFrame.h"

#include "panel/PanelSteps.h"

namespace {

// Setting a control from code raises no event: the label goes with the state.
void ShowToggle(wxToggleButton* toggle, bool pressed, const char* (*label)(bool)) {
    toggle->SetValue(pressed);
    if (label) toggle->SetLabel(wxGetTranslation(label(pressed)));
}

}  // namespace

qv::FrontPanel OrvelFrame::ReadFrontPanel() const {
    qv::FrontPanel p;
    for (int i = 0; i < qv::kChannelCount; ++i) {
        const ChannelControls c = Channels()[i];
        qv::Channel& channel = p.channels[i];
        channel.on = c.on->GetValue();
        channel.coupling = c.coupling->GetValue() ? qv::Coupling::Ac : qv::Coupling::Dc;
        channel.invert = c.invert->GetValue();
        channel.fft = c.fft->GetValue();
        channel.volts = c.volts->GetSelection();
    }
    p.timeBase = m_timeBaseChoice->GetSelection();
    // The members keep their bytes as they are (the enumerations hold any).
    p.trigger.source = static_cast<qv::TriggerSource>(m_triggerSource);
    p.trigger.edge = m_triggerEdgeToggle->GetValue() ? qv::TriggerEdge::Rising : qv::TriggerEdge::Falling;
    p.trigger.level = m_triggerLevel;
    p.math.on = m_mathOnToggle->GetValue();
    p.math.function = static_cast<qv::MathFunction>(m_mathMode);
    p.cursors.xOn = m_cursorXToggle->GetValue();
    p.cursors.yOn = m_cursorYToggle->GetValue();
    p.cursors.channel = m_cursorChannel;
    p.calibrator.on = m_calOutputToggle->GetValue();
    p.calibrator.frequency = m_calFrequency;
    p.runMode = static_cast<qv::RunMode>(m_runMode);
    p.singleTimeout = m_singleTimeoutChoice->GetSelection();
    p.drawStyle = static_cast<qv::DrawStyle>(m_drawStyle);
    return p;
}

void OrvelFrame::ShowFrontPanel(const qv::FrontPanel& p) {
    for (int i = 0; i < qv::kChannelCount; ++i) {
        const ChannelControls c = Channels()[i];
        const qv::Channel& channel = p.channels[i];
        ShowToggle(c.on, channel.on, qv::OnOffLabel);
        ShowToggle(c.coupling, channel.coupling == qv::Coupling::Ac, qv::CouplingLabel);
        ShowToggle(c.invert, channel.invert, nullptr);
        ShowToggle(c.fft, channel.fft, nullptr);
        c.volts->SetSelection(channel.volts);
    }
    m_timeBaseChoice->SetSelection(p.timeBase);

    ShowToggle(m_triggerEdgeToggle, p.trigger.edge == qv::TriggerEdge::Rising, qv::EdgeLabel);
    SetTriggerSource(qv::ByteOf(p.trigger.source));
    m_triggerLevel = p.trigger.level;

    ShowToggle(m_mathOnToggle, p.math.on, qv::OnOffLabel);
    m_mathMode = static_cast<unsigned char>(p.math.function);
    m_mathFunctionButton->SetLabel(wxGetTranslation(qv::MathModeLabel(m_mathMode)));

    // X2 and Y2 always follow X and Y.
    ShowToggle(m_cursorXToggle, p.cursors.xOn, nullptr);
    ShowToggle(m_cursorX2Toggle, p.cursors.xOn, nullptr);
    ShowToggle(m_cursorYToggle, p.cursors.yOn, nullptr);
    ShowToggle(m_cursorY2Toggle, p.cursors.yOn, nullptr);
    m_cursorChannel = static_cast<unsigned char>(p.cursors.channel);
    m_cursorChannelButton->SetLabel(wxGetTranslation(qv::CursorChannelLabel(m_cursorChannel)));

    ShowToggle(m_calOutputToggle, p.calibrator.on, qv::OnOffLabel);
    m_calFrequency = static_cast<unsigned char>(p.calibrator.frequency);
    m_calFrequencyButton->SetLabel(wxGetTranslation(qv::CalFrequencyLabel(m_calFrequency)));

    // The run-control buttons show the run mode (panel/FrameRunControl.cpp).
    m_runMode = static_cast<unsigned char>(p.runMode);
    m_singleTimeoutChoice->SetSelection(p.singleTimeout);
    m_drawStyle = qv::ByteOf(p.drawStyle);
}
