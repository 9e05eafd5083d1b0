// The binding between the front panel's controls and qv::FrontPanel, written
// once per control as a row of a table (control, model field, label):
// ReadFrontPanel gathers the model from the controls and the panel members
// row by row, ShowFrontPanel sets them from it (with the labels) in one loop
// per kind of control.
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

// A field of the model kept in a byte member of the window and named by a
// button's label.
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
        unsigned char OrvelFrame::*member;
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

// The members keep their bytes as they are (the enumerations hold any).
const OrvelFrame::FrontPanelRows::SteppedButton OrvelFrame::FrontPanelRows::kSteppedButtons[] = {
    {&OrvelFrame::m_mathFunctionButton, &OrvelFrame::m_mathMode,
     {[](const FrontPanel& p) { return qv::ByteOf(p.math.function); },
      [](FrontPanel& p, int v) { p.math.function = static_cast<qv::MathFunction>(v); }},
     qv::MathModeLabel},
    {&OrvelFrame::m_cursorChannelButton, &OrvelFrame::m_cursorChannel,
     {[](const FrontPanel& p) { return p.cursors.channel; }, [](FrontPanel& p, int v) { p.cursors.channel = v; }},
     qv::CursorChannelLabel},
    {&OrvelFrame::m_calFrequencyButton, &OrvelFrame::m_calFrequency,
     {[](const FrontPanel& p) { return p.calibrator.frequency; }, [](FrontPanel& p, int v) { p.calibrator.frequency = v; }},
     qv::CalFrequencyLabel},
};

qv::FrontPanel OrvelFrame::ReadFrontPanel() const {
    FrontPanel p;
    const auto channels = Channels();
    for (int i = 0; i < qv::kChannelCount; ++i) {
        for (const auto& row : FrontPanelRows::kChannelToggles)
            row.field.press(p.channels[i], (channels[i].*row.control)->GetValue());
        p.channels[i].volts = channels[i].volts->GetSelection();
    }
    for (const auto& row : FrontPanelRows::kPanelToggles) row.field.press(p, (this->*row.control)->GetValue());
    for (const auto& row : FrontPanelRows::kChoices) p.*row.field = (this->*row.control)->GetSelection();
    for (const auto& row : FrontPanelRows::kSteppedButtons) row.field.set(p, this->*row.member);
    // Panel members with no control of their own, or shown by the run
    // controls and the screen.
    p.trigger.source = static_cast<qv::TriggerSource>(m_triggerSource);
    p.trigger.level = m_triggerLevel;
    p.runMode = m_runMode;
    p.drawStyle = static_cast<qv::DrawStyle>(m_drawStyle);
    return p;
}

void OrvelFrame::ShowFrontPanel(const qv::FrontPanel& p) {
    const auto channels = Channels();
    for (int i = 0; i < qv::kChannelCount; ++i) {
        for (const auto& row : FrontPanelRows::kChannelToggles)
            ShowToggle(channels[i].*row.control, row.field.pressed(p.channels[i]), row.label);
        channels[i].volts->SetSelection(p.channels[i].volts);
    }
    for (const auto& row : FrontPanelRows::kPanelToggles) {
        const bool pressed = row.field.pressed(p);
        ShowToggle(this->*row.control, pressed, row.label);
        if (row.partner) ShowToggle(this->*row.partner, pressed, nullptr);
    }
    for (const auto& row : FrontPanelRows::kChoices) (this->*row.control)->SetSelection(p.*row.field);
    for (const auto& row : FrontPanelRows::kSteppedButtons) {
        this->*row.member = static_cast<unsigned char>(row.field.get(p));
        (this->*row.control)->SetLabel(wxGetTranslation(row.label(this->*row.member)));
    }
    // Every change of the trigger source goes through SetTriggerSource.
    SetTriggerSource(qv::ByteOf(p.trigger.source));
    m_triggerLevel = p.trigger.level;
    // The run-control buttons show the run mode (OrvelRunControl.cpp).
    m_runMode = p.runMode;
    m_drawStyle = qv::ByteOf(p.drawStyle);
}
