// A lost link and the way back: the session's pump notices a line that has gone (a
// hang-up, an I/O error, the device node removed, or Normal and roll reads
// that keep receiving nothing), acquisition stops, a recording is closed
// with every byte it received, and the indicator says "Device missing".
// While lost, the listed port is tried once a second; when the same port
// answers "WHO" again, the instrument is identified as at start-up and
// acquisition resumes if it was running.
#include "mainwindow/OrvelFrame.h"

#include <wx/weakref.h>

#include "device/ByteLine.h"
#include "device/PortNames.h"

namespace {

constexpr int kReconnectIntervalMs = 1000;

}  // namespace

void OrvelFrame::OnLinkLost(bool wasRunning) {
    if (m_stopThreads || !m_session.LinkLost()) return;
    wxWeakRef<wxWindow> self(this);
    m_resumeAfterReconnect = m_resumeAfterReconnect || wasRunning;
    m_session.Running() = false;
    m_startButton->SetLabel(_("Start"));
    m_startButton->SetForegroundColour(*wxRED);
    wxString endedLog;
    if (m_session.Recording()) {
        endedLog = m_logPath;
        StopRecording();
        if (!self) return;
    }
    {
        const qv::PortLease lease = WaitForPort(kLinkPortWait);
        if (!lease) return;
        ClosePort();
    }
    m_session.Connected() = false;
    SetConnectionPicture("conn_yellow");
    m_deviceStatusText->SetLabel(_("Device missing"));
    m_connectButton->Enable();
    m_portCombo->Enable();
    PublishPanelState();
    RequestRender();
    if (!m_reconnectTimerBound) {
        m_reconnectTimerBound = true;
        m_reconnectTimer.SetOwner(this, wxNewId());
        Bind(wxEVT_TIMER, &OrvelFrame::OnReconnectTimer, this, m_reconnectTimer.GetId());
    }
    m_reconnectTimer.Start(kReconnectIntervalMs, wxTIMER_CONTINUOUS);
    if (!endedLog.empty())
        ShowRecordingMessage(wxString::Format(_("The connection to the instrument was lost.\nThe recording has been "
                                                "stopped; the file \"%s\" keeps everything recorded before the loss."),
                                              endedLog));
}

void OrvelFrame::OnReconnectTimer(wxTimerEvent&) {
    if (m_stopThreads || !m_session.LinkLost()) {
        m_reconnectTimer.Stop();
        return;
    }
    // A connection, search or recording stop under way decides for itself.
    if (m_linkBusy || m_session.HasLine() || m_recordTransition) return;
    TryReconnect();
}

bool OrvelFrame::TryReconnect() {
    const int number = m_serialPorts->PortNumberFromText(m_portCombo->GetValue().utf8_string());
    // Nothing to try while the device node is missing: no open, no CPU.
    if (number == qv::kInvalidPort || !m_serialPorts->PortExists(number)) return false;
    {
        // The window stays while the attempt runs, whatever closes it meanwhile.
        NestedLoop loop(*this);
        const qv::PortLease lease = WaitForPort(kLinkPortWait);
        if (!lease) return false;
        m_linkBusy = true;
        wxWeakRef<wxWindow> self(this);
        const qv::Session::ConnectOutcome outcome =
            m_session.Connect(*m_serialPorts, number, m_portCombo->GetValue().utf8_string(), m_start.folders.data,
                              [this] { KeepGuiAlive(); });
        if (!self) return false;
        // A port that would not open leaves "Device missing" as it is.
        m_portProblem = outcome.problem;
        if (outcome.opened) ShowIdentification(outcome.id);
        m_linkBusy = false;
    }
    if (m_portsChangedPending) OnPortsChanged();
    if (!m_session.HasLine() || CloseRequested()) return false;
    m_reconnectTimer.Stop();
    if (m_resumeAfterReconnect && !m_session.Running()) {
        wxCommandEvent start(wxEVT_BUTTON, m_startButton->GetId());
        OnStartClick(start);
    }
    m_resumeAfterReconnect = false;
    return true;
}
