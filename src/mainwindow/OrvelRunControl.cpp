// Run control: Start/Stop, Normal/Single, the single-mode countdown and the
// two one-second timers. The session's pump captures while it runs; these
// handlers only change the run state and the controls that show it, and
// talk to the instrument only on Start (the settings frame) and on Stop of
// a waiting single capture ("@@@").
#include "mainwindow/OrvelFrame.h"

#include <chrono>

#include "device/Protocol.h"
#include "mainwindow/ControlVisibility.h"
#include "panel/PanelSteps.h"
#include "panel/RunControl.h"

namespace {

// How long Stop waits for a cycle still using the port before it gives up
// telling the instrument to stop waiting. The block the cycle still waits
// for is no longer wanted: the read is cut short and ends within one byte
// time-out (about half a second).
const qv::PortWait kAbortPortWait{std::chrono::milliseconds(5000), std::chrono::milliseconds(0)};

}  // namespace

void OrvelFrame::SetCountdownLabel(const wxString& label) {
    if (m_countdownButton->GetLabel() != label) m_countdownButton->SetLabel(label);
}

void OrvelFrame::OnStartClick(wxCommandEvent&) {
    // A click that arrives while Stop waits for the port belongs to nobody.
    if (m_stopInProgress) return;

    if (m_session.Running()) {
        // Stopped first: no cycle or settings exchange starts once the
        // recording below has given the port back.
        m_session.Running() = false;
        m_startButton->SetLabel(_("Start"));
        m_startButton->SetForegroundColour(*wxRED);
        if (m_recordToggle->GetValue()) StopRecording();
        if (m_panel.runMode == qv::RunMode::Single) {
            // The pump's single capture still owns the port while it waits
            // for a trigger: the read is cut short for every firmware. Waiting
            // firmware is told to stop waiting, "@@@" going out only once the
            // read has ended so the two never interleave on the line; timed
            // firmware cannot be told, and what it still sends is read away.
            m_stopInProgress = true;
            if (const qv::PortLease lease = WaitForPort(kAbortPortWait, PortWaitEnd::Never)) {
                if (qv::StopSendsAbort(m_panel.runMode, m_session.FirmwareVersion())) {
                    m_session.SendAbort();
                } else if (m_session.ExpectLateCapture()) {
                    // The screen says what is awaited.
                    m_deviceStatusText->SetLabel(_("Waiting for the single capture"));
                }
            }
            m_stopInProgress = false;
        }
        const qv::RunControlView view = qv::ViewOnStop(m_panel.runMode, m_session.FirmwareVersion());
        ApplyVisibility(m_singleTimeoutChoice, view.timeoutChoice);
        ApplyVisibility(m_countdownButton, view.countdownButton);
        PublishPanelState();
        return;
    }

    if (RefuseWithoutInstrument()) return;

    // The settings go out at once when the port is free, and again with the
    // first cycle.
    PublishPanelState();
    m_session.Start();
    m_startButton->SetLabel(_("Stop"));
    m_startButton->SetForegroundColour(*wxGREEN);
    const qv::RunControlView view = qv::ViewOnStart(m_panel.runMode, m_session.FirmwareVersion());
    ApplyVisibility(m_singleTimeoutChoice, view.timeoutChoice);
    if (view.countdownLabel) SetCountdownLabel(wxGetTranslation(view.countdownLabel));
    ApplyVisibility(m_countdownButton, view.countdownButton);
    PublishPanelState();
}

void OrvelFrame::OnTriggerModeClick(wxCommandEvent&) {
    if (m_panel.runMode == qv::RunMode::Normal) {
        m_panel.runMode = qv::RunMode::Single;
        m_triggerModeButton->SetLabel(_("Single"));
        // Switching to Single stops acquisition, and with it a recording:
        // nothing would feed the log, and RECORD refuses to act while
        // acquisition is stopped, so the log could never be closed.
        // Acquisition stops first, as Stop does.
        m_session.Running() = false;
        if (m_session.Recording()) StopRecording();
        m_startButton->SetLabel(_("Start"));
        m_startButton->SetForegroundColour(*wxRED);
    } else {
        m_panel.runMode = qv::RunMode::Normal;
        m_triggerModeButton->SetLabel(_("Normal"));
    }
    const qv::RunControlView view = qv::ViewOnModeChange(m_panel.runMode, m_session.FirmwareVersion());
    ApplyVisibility(m_singleTimeoutChoice, view.timeoutChoice);
    ApplyVisibility(m_countdownButton, view.countdownButton);
    SetCountdownLabel(wxGetTranslation(view.countdownLabel));
    MarkSettingsChanged();
}

void OrvelFrame::OnCountdownButtonClick(wxCommandEvent&) {
    // The countdown button is a display only.
}

void OrvelFrame::OnDisplayTimer(wxTimerEvent&) {
    m_hintCountdown = qv::TickHintCountdown(m_hintCountdown);
    ShowLinkHealth();
}

void OrvelFrame::OnCountdownTimer(wxTimerEvent&) {
    // Always counts, also in Normal mode and while stopped: the block reader
    // on the pump thread sets the ticks and watches them run out.
    const int ticksLeft = m_session.BlockTicks().fetch_sub(1) - 1;
    if (qv::CountsDown(m_panel.runMode, m_session.FirmwareVersion())) SetCountdownLabel(qv::CountdownLabel(ticksLeft));
    // No explicit yield: the handler already runs inside the event loop, and
    // yielding here would nest inside the waits that keep the loop alive.
}
