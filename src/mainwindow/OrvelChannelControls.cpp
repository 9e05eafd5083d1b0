// Handlers of the channel, math, time-base, trigger, calibrator, cursor and
// drawing-style controls. Each one rewrites its control's label to name the
// new state and publishes the panel; settings the instrument must know are
// sent by the pump thread (at once in the pause after a cycle, else with the
// next cycle), never from here.
#include "mainwindow/OrvelFrame.h"

#include "panel/PanelSteps.h"

namespace {

void LabelToggle(wxToggleButton* toggle, const char* (*labelOf)(bool)) {
    toggle->SetLabel(wxGetTranslation(labelOf(toggle->GetValue())));
}

}  // namespace

void OrvelFrame::MarkSettingsChanged() {
    PublishPanelState();
    m_session.SettingsChanged() = true;
}

void OrvelFrame::ShowDisplayChange() {
    // These reach neither the instrument nor the settings frame: the panel
    // is published for the decoding, the renderer and the settings file, and
    // the screen shows the change at once instead of waiting for the redraw
    // thread's posted render.
    PublishPanelState();
    RenderControlChange();
}

void OrvelFrame::OnCh1OnToggle(wxCommandEvent&) {
    LabelToggle(m_ch1OnToggle, qv::OnOffLabel);
    // Not part of the settings frame: marking it resends an unchanged frame
    // and refreshes the settings file, which stores the state.
    MarkSettingsChanged();
}

void OrvelFrame::OnCh2OnToggle(wxCommandEvent&) {
    LabelToggle(m_ch2OnToggle, qv::OnOffLabel);
    MarkSettingsChanged();
}

void OrvelFrame::OnVoltsSelect(wxCommandEvent&) {
    KeepCursorsInPlace();
    MarkSettingsChanged();
}

void OrvelFrame::OnCh1CouplingToggle(wxCommandEvent&) {
    LabelToggle(m_ch1CouplingToggle, qv::CouplingLabel);
    MarkSettingsChanged();
}

void OrvelFrame::OnCh2CouplingToggle(wxCommandEvent&) {
    LabelToggle(m_ch2CouplingToggle, qv::CouplingLabel);
    MarkSettingsChanged();
}

void OrvelFrame::OnChannelViewToggle(wxCommandEvent&) { ShowDisplayChange(); }

void OrvelFrame::OnMathOnToggle(wxCommandEvent&) {
    LabelToggle(m_mathOnToggle, qv::OnOffLabel);
    MarkSettingsChanged();
}

void OrvelFrame::OnMathFunctionClick(wxCommandEvent&) {
    const qv::PanelStep step = qv::StepMathMode(qv::ByteOf(m_panel.math.function));
    m_panel.math.function = static_cast<qv::MathFunction>(step.next);
    m_mathFunctionButton->SetLabel(wxGetTranslation(step.label));
    ShowDisplayChange();
}

void OrvelFrame::OnTimeBaseSelect(wxCommandEvent&) {
    // The choice is disabled while a recording runs, so this matters when
    // the selection comes from code: a recording never outlives its time base.
    // It ends before the change is marked, so no cycle can log a block taken
    // at the new time base into the old recording.
    if (m_session.Recording()) StopRecording();
    KeepCursorsInPlace();
    MarkSettingsChanged();
    m_recordToggle->Enable(qv::RecordingAllowed(m_timeBaseChoice->GetSelection()));
    PublishPanelState();
}

void OrvelFrame::SetTriggerSource(int source) {
    m_panel.trigger.source = static_cast<qv::TriggerSource>(source);
    m_triggerSourceButton->SetLabel(wxGetTranslation(qv::TriggerSourceLabel(source)));
    // The run mode itself stays as it is; Line only takes away the choice.
    m_triggerModeButton->Enable(qv::TriggerModeSelectable(source));
}

void OrvelFrame::OnTriggerSourceClick(wxCommandEvent&) {
    SetTriggerSource(qv::StepTriggerSource(qv::ByteOf(m_panel.trigger.source)).next);
    MarkSettingsChanged();
}

void OrvelFrame::OnTriggerEdgeToggle(wxCommandEvent&) {
    LabelToggle(m_triggerEdgeToggle, qv::EdgeLabel);
    MarkSettingsChanged();
}

void OrvelFrame::OnCalOutputToggle(wxCommandEvent&) {
    LabelToggle(m_calOutputToggle, qv::OnOffLabel);
    MarkSettingsChanged();
}

void OrvelFrame::OnCalFrequencyClick(wxCommandEvent&) {
    const qv::PanelStep step = qv::FlipCalFrequency(m_panel.calibrator.frequency);
    m_panel.calibrator.frequency = step.next;
    m_calFrequencyButton->SetLabel(wxGetTranslation(step.label));
    MarkSettingsChanged();
}

void OrvelFrame::OnCursorChannelClick(wxCommandEvent&) {
    const qv::PanelStep step = qv::FlipCursorChannel(m_panel.cursors.channel);
    m_panel.cursors.channel = step.next;
    m_cursorChannelButton->SetLabel(wxGetTranslation(step.label));
    ShowDisplayChange();
}

// The hidden X2 and Y2 toggles stand for the second cursor of each pair; the
// renderer reads them, so they always follow their visible partner.
void OrvelFrame::OnCursorXToggle(wxCommandEvent&) {
    m_cursorX2Toggle->SetValue(m_cursorXToggle->GetValue());
    ShowDisplayChange();
}

void OrvelFrame::OnCursorYToggle(wxCommandEvent&) {
    m_cursorY2Toggle->SetValue(m_cursorYToggle->GetValue());
    ShowDisplayChange();
}

void OrvelFrame::OnDrawModeClick(wxCommandEvent&) {
    m_panel.drawStyle = static_cast<qv::DrawStyle>(qv::StepDrawStyle(qv::ByteOf(m_panel.drawStyle)));
    m_hintCountdown = qv::kDrawStyleHintTicks;
    ShowDisplayChange();
}
