// Auto-set from the window: the run (session/AutoSetRun) steps with each
// block the session publishes, the window shows and publishes each step's
// settings, and keeps the settings from before for Undo. A run needs
// blocks: it starts acquisition in Normal mode when it is not running.
#include "mainwindow/OrvelFrame.h"

#include "panel/PanelSteps.h"

qv::AutoSetView OrvelFrame::CurrentAutoSetView() const {
    qv::AutoSetView v;
    v.panel = ReadFrontPanel();
    for (int c = 0; c < qv::kChannelCount; ++c) v.zeroY[c] = m_mouse.channels[c].zeroY;
    return v;
}

void OrvelFrame::ApplyAutoSetView(const qv::AutoSetView& view) {
    // The run mode is shown by its button: Normal/Single go through it.
    qv::FrontPanel panel = view.panel;
    const qv::RunMode wanted = panel.runMode;
    panel.runMode = m_panel.runMode;
    ShowFrontPanel(panel);
    m_recordToggle->Enable(qv::RecordingAllowed(panel.timeBase));
    for (int c = 0; c < qv::kChannelCount; ++c) m_mouse.channels[c].zeroY = view.zeroY[c];
    if (wanted != m_panel.runMode) {
        wxCommandEvent click(wxEVT_BUTTON, m_triggerModeButton->GetId());
        OnTriggerModeClick(click);
    }
    MarkSettingsChanged();
    RenderScreen();
}

void OrvelFrame::StartAutoSet() {
    if (m_autoSetRun) {
        EndAutoSet(_("Device OK"));
        return;
    }
    // A recording keeps its time base, and a log its own settings.
    if (m_isPlayingBack || m_session.Recording()) return;
    if (RefuseWithoutInstrument()) return;
    if (m_panel.runMode != qv::RunMode::Normal) {
        wxCommandEvent click(wxEVT_BUTTON, m_triggerModeButton->GetId());
        OnTriggerModeClick(click);
    }
    m_autoSetUndo = CurrentAutoSetView();
    m_autoSetRun = std::make_unique<qv::AutoSetRun>(*m_autoSetUndo);
    m_autoSetActive = true;
    m_deviceStatusText->SetLabel(_("Auto-set..."));
    if (!m_session.Running()) {
        wxCommandEvent start(wxEVT_BUTTON, m_startButton->GetId());
        OnStartClick(start);
    }
}

void OrvelFrame::AutoSetBlock() {
    if (!m_autoSetRun) return;
    const std::optional<qv::AutoSetStep> step = m_autoSetRun->OnBlock(m_session.CopyStore());
    if (!step) return;
    switch (step->outcome) {
        case qv::AutoSetOutcome::Continue: ApplyAutoSetView(step->next); return;
        case qv::AutoSetOutcome::Settled: ApplyAutoSetView(step->next); EndAutoSet(_("Device OK")); return;
        case qv::AutoSetOutcome::GaveUp:
            ApplyAutoSetView(step->next);
            EndAutoSet(_("Auto-set did not settle"));
            return;
        case qv::AutoSetOutcome::NoSignal:
            // Nothing to set for: the settings from before stand.
            ApplyAutoSetView(*m_autoSetUndo);
            m_autoSetUndo.reset();
            EndAutoSet(_("No signal found"));
            return;
    }
}

void OrvelFrame::EndAutoSet(const wxString& status) {
    m_autoSetRun.reset();
    m_autoSetActive = false;
    if (m_session.Connected()) m_deviceStatusText->SetLabel(status);
}

void OrvelFrame::UndoAutoSet() {
    if (!m_autoSetUndo) return;
    if (m_autoSetRun) EndAutoSet(_("Device OK"));
    const qv::AutoSetView before = *m_autoSetUndo;
    m_autoSetUndo.reset();
    ApplyAutoSetView(before);
}
