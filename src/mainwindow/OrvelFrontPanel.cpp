// The binding between the front panel's controls and qv::FrontPanel, written
// once per control as a row of a table (control, model field, label):
// ReadFrontPanel gathers the model from the controls row by row over the
// fields the window keeps itself (m_panel), ShowFrontPanel sets both from it
// (with the labels) in one loop per kind of control.
#include "mainwindow/OrvelFrame.h"

#include "panel/PanelSteps.h"

namespace {

using qv::Channel;
using qv::FrontPanel;

// A two-state field of the model shown by a toggle (pressed or not).
template <typename Model>
struct ToggleField {
    bool (*pressed)(const Model&);
    void (*press)(Model&, bool);
};

// A field of the model that a button steps through and names with its
// label; the window keeps the field itself (m_panel), the button holds no
// state.
struct ByteField {
    int (*get)(const FrontPanel&);
    void (*set)(FrontPanel&, int);
};

// Setting a control from code raises no event: the label goes with the state.
void ShowToggle(wxToggleButton* toggle, bool pressed, const char* (*label)(bool)) {
    toggle->SetValue(pressed);
    if (label) toggle->SetLabel(wxGetTranslation(label(pressed)));
}

}  // namespace

struct OrvelFrame::FrontPanelRows {
    // Each channel's toggles (ChannelControls) and its V/div choice.
    struct ChannelToggle {
        wxToggleButton* ChannelControls::*control;
        ToggleField<Channel> field;
        const char* (*label)(bool);  // nullptr: the label stays
    };
    struct PanelToggle {
        wxToggleButton* OrvelFrame::*control;
        wxToggleButton* OrvelFrame::*partner;  // a hidden toggle that follows it, or nullptr
        ToggleField<FrontPanel> field;
        const char* (*label)(bool);
    };
    struct Choice {
        wxChoice* OrvelFrame::*control;
        int FrontPanel::*field;
    };
    struct SteppedButton {
        wxButton* OrvelFrame::*control;
        ByteField field;
        const char* (*label)(int);
    };

    static const ChannelToggle kChannelToggles[];
    static const PanelToggle kPanelToggles[];
    static const Choice kChoices[];
    static const SteppedButton kSteppedButtons[];
};

const OrvelFrame::FrontPanelRows::ChannelToggle OrvelFrame::FrontPanelRows::kChannelToggles[] = {
    {&ChannelControls::on, {[](const Channel& c) { return c.on; }, [](Channel& c, bool v) { c.on = v; }}, qv::OnOffLabel},
    {&ChannelControls::coupling,
     {[](const Channel& c) { return c.coupling == qv::Coupling::Ac; },
      [](Channel& c, bool v) { c.coupling = v ? qv::Coupling::Ac : qv::Coupling::Dc; }},
     qv::CouplingLabel},
    {&ChannelControls::invert, {[](const Channel& c) { return c.invert; }, [](Channel& c, bool v) { c.invert = v; }}, nullptr},
    {&ChannelControls::fft, {[](const Channel& c) { return c.fft; }, [](Channel& c, bool v) { c.fft = v; }}, nullptr},
};

// X2 and Y2 always follow X and Y.
const OrvelFrame::FrontPanelRows::PanelToggle OrvelFrame::FrontPanelRows::kPanelToggles[] = {
    {&OrvelFrame::m_triggerEdgeToggle, nullptr,
     {[](const FrontPanel& p) { return p.trigger.edge == qv::TriggerEdge::Rising; },
      [](FrontPanel& p, bool v) { p.trigger.edge = v ? qv::TriggerEdge::Rising : qv::TriggerEdge::Falling; }},
     qv::EdgeLabel},
    {&OrvelFrame::m_mathOnToggle, nullptr,
     {[](const FrontPanel& p) { return p.math.on; }, [](FrontPanel& p, bool v) { p.math.on = v; }}, qv::OnOffLabel},
    {&OrvelFrame::m_cursorXToggle, &OrvelFrame::m_cursorX2Toggle,
     {[](const FrontPanel& p) { return p.cursors.xOn; }, [](FrontPanel& p, bool v) { p.cursors.xOn = v; }}, nullptr},
    {&OrvelFrame::m_cursorYToggle, &OrvelFrame::m_cursorY2Toggle,
     {[](const FrontPanel& p) { return p.cursors.yOn; }, [](FrontPanel& p, bool v) { p.cursors.yOn = v; }}, nullptr},
    {&OrvelFrame::m_calOutputToggle, nullptr,
     {[](const FrontPanel& p) { return p.calibrator.on; }, [](FrontPanel& p, bool v) { p.calibrator.on = v; }},
     qv::OnOffLabel},
};

const OrvelFrame::FrontPanelRows::Choice OrvelFrame::FrontPanelRows::kChoices[] = {
    {&OrvelFrame::m_timeBaseChoice, &FrontPanel::timeBase},
    {&OrvelFrame::m_singleTimeoutChoice, &FrontPanel::singleTimeout},
};

// The fields keep their bytes as they are (the enumerations hold any).
const OrvelFrame::FrontPanelRows::SteppedButton OrvelFrame::FrontPanelRows::kSteppedButtons[] = {
    {&OrvelFrame::m_mathFunctionButton,
     {[](const FrontPanel& p) { return qv::ByteOf(p.math.function); },
      [](FrontPanel& p, int v) { p.math.function = static_cast<qv::MathFunction>(v); }},
     qv::MathModeLabel},
    {&OrvelFrame::m_cursorChannelButton,
     {[](const FrontPanel& p) { return p.cursors.channel; }, [](FrontPanel& p, int v) { p.cursors.channel = v; }},
     qv::CursorChannelLabel},
    {&OrvelFrame::m_calFrequencyButton,
     {[](const FrontPanel& p) { return p.calibrator.frequency; }, [](FrontPanel& p, int v) { p.calibrator.frequency = v; }},
     qv::CalFrequencyLabel},
};

qv::FrontPanel OrvelFrame::ReadFrontPanel() const {
    // The fields no control holds (the stepped buttons', the trigger's, the
    // run mode, the drawing style) as the window keeps them; the controls'
    // fields are then read from the controls.
    FrontPanel p = m_panel;
    const auto channels = Channels();
    for (int i = 0; i < qv::kChannelCount; ++i) {
        for (const auto& row : FrontPanelRows::kChannelToggles)
            row.field.press(p.channels[i], (channels[i].*row.control)->GetValue());
        p.channels[i].volts = channels[i].voltsChoice->GetSelection();
    }
    for (const auto& row : FrontPanelRows::kPanelToggles) row.field.press(p, (this->*row.control)->GetValue());
    for (const auto& row : FrontPanelRows::kChoices) p.*row.field = (this->*row.control)->GetSelection();
    return p;
}

void OrvelFrame::ShowFrontPanel(const qv::FrontPanel& p) {
    const auto channels = Channels();
    for (int i = 0; i < qv::kChannelCount; ++i) {
        for (const auto& row : FrontPanelRows::kChannelToggles)
            ShowToggle(channels[i].*row.control, row.field.pressed(p.channels[i]), row.label);
        channels[i].voltsChoice->SetSelection(p.channels[i].volts);
    }
    for (const auto& row : FrontPanelRows::kPanelToggles) {
        const bool pressed = row.field.pressed(p);
        ShowToggle(this->*row.control, pressed, row.label);
        if (row.partner) ShowToggle(this->*row.partner, pressed, nullptr);
    }
    for (const auto& row : FrontPanelRows::kChoices) (this->*row.control)->SetSelection(p.*row.field);
    for (const auto& row : FrontPanelRows::kSteppedButtons) {
        const int value = row.field.get(p);
        row.field.set(m_panel, value);
        (this->*row.control)->SetLabel(wxGetTranslation(row.label(value)));
    }
    // Every change of the trigger source goes through SetTriggerSource.
    SetTriggerSource(qv::ByteOf(p.trigger.source));
    m_panel.trigger.level = p.trigger.level;
    // The run-control buttons show the run mode (OrvelRunControl.cpp).
    m_panel.runMode = p.runMode;
    m_panel.drawStyle = p.drawStyle;
}
