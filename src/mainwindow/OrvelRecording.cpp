// Log recording: RECORD starts and stops a recording while acquisition runs.
// The window asks for the file and says what went wrong; the session
// writes the header, the body (from its pump) and closes the file.
//
// The serial port belongs to whoever holds its lease. Start and stop take
// it, so "REC" never lands in the middle of a block read, no acquisition
// cycle runs between "#SP" and the end of the stream, and the bytes still in
// flight after "#SP" go into the log instead of being thrown away.
#include "mainwindow/OrvelFrame.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "device/ByteLine.h"
#include "recording/LogFormat.h"
#include "settings/SettingsRecord.h"
#include "settings/SnapshotType.h"

namespace {

// A start cuts a block read short after two seconds (its data was only for
// the screen); a stop lets the block in flight finish (its pairs belong to
// the recording) for up to ten.
constexpr int kStopPortWaitMs = 10000;
const qv::PortWait kStartPortWait{std::chrono::milliseconds(2000 + kStopPortWaitMs), std::chrono::milliseconds(2000)};
const qv::PortWait kStopPortWait{std::chrono::milliseconds(kStopPortWaitMs), std::nullopt};

}  // namespace

void OrvelFrame::ShowRecordingMessage(const wxString& text) {
    wxMessageDialog box(this, text, wxT("Quarvix"), wxOK | wxCENTRE);
    ShowModalDialog(box);
}

void OrvelFrame::EnableRecordingControls(bool enable) {
    m_openLogToggle->Enable(enable);
    m_ch1VoltsChoice->Enable(enable);
    m_ch2VoltsChoice->Enable(enable);
    m_timeBaseChoice->Enable(enable);
}

void OrvelFrame::OnRecordToggle(wxCommandEvent&) {
    // A start or stop waiting for the port decides the toggle when it ends.
    if (m_recordTransition) return;
    const bool pressed = m_recordToggle->GetValue();
    if (!pressed) {
        // Released by the user, or from code by Stop or a time-base change:
        // a recording never outlives its toggle, running or not.
        EndRecording();
        return;
    }
    if (m_session.Recording()) return;
    if (!m_session.Running()) {
        ShowRecordingMessage(_("Start the device operation before start registration."));
        m_recordToggle->SetValue(false);
        return;
    }
    StartRecording();
}

void OrvelFrame::StopRecording() {
    if (m_recordTransition) return;
    m_recordToggle->SetValue(false);
    EndRecording();
}

void OrvelFrame::StartRecording() {
    m_recordTransition = true;
    // A fresh name each time, in the folder last used: a new recording never
    // offers to overwrite the last one.
    StartDialogIn(*m_saveFileDialog, m_viewOptions.logFolder, m_start.folders.documents);
    m_saveFileDialog->SetFilename(wxString::FromUTF8(qv::FreshFileName(LocalTimeNow())));
    const bool confirmed = ShowModalDialog(*m_saveFileDialog) == wxID_OK;
    // Whatever was typed, a log is named "*.log", so Open Log's filter shows it.
    const wxString path = wxString::FromUTF8(qv::LogPathFor(m_saveFileDialog->GetPath().utf8_string()));
    if (confirmed) RememberDialogFolder(&qv::ViewOptions::logFolder, path);
    // Held from the port's wait on; whatever ends the start gives it back
    // before a message is shown, so acquisition goes on under the message.
    qv::PortLease lease;
    auto giveUp = [this, &lease] {
        lease.Release();
        m_recordToggle->SetValue(false);
        EnableRecordingControls(true);
        PublishPanelState();
        m_recordTransition = false;
    };
    if (!confirmed || CloseRequested()) {
        giveUp();
        return;
    }
    // A single capture may have ended acquisition while the dialog was open:
    // a stream would then have nobody reading it.
    if (!m_session.Running()) {
        giveUp();
        ShowRecordingMessage(_("Start the device operation before start registration."));
        return;
    }

    // Own the port: "REC" must not arrive while a block is being read. A
    // block read that takes its time (a single capture waiting for its
    // trigger) is cut short; its data was only for the screen.
    // The wait stands the pump aside: between two cycles it sleeps only
    // 100 ms, and one yield to the event loop can take longer than that.
    {
        wxWindowDisabler noInput;
        lease = WaitForPort(kStartPortWait, PortWaitEnd::Never);
    }
    if (!lease || CloseRequested()) {
        // A close that came meanwhile wants no recording started.
        giveUp();
        return;
    }

    m_logPath = path;
    // The header carries the settings as they stand after a full save (a
    // copy under the settings lock: the pump's partial refresh writes it).
    SaveSettings();
    const qv::LogHeader header = m_session.MakeLogHeader(qv::EncodeSettingsRecord(SavedSettings()));
    int error = 0;
    const qv::Session::RecordingStart started = m_session.StartRecording(std::string(path.utf8_str()), header, error);
    if (started == qv::Session::RecordingStart::NotCreated) {
        // Nothing was recorded; RECORD goes back up so it does not claim a
        // recording that is not running, and the user learns why (a
        // read-only folder, no permission) instead of seeing RECORD just
        // spring back.
        giveUp();
        ShowRecordingMessage(wxString::Format(_("The log file \"%s\" could not be created (%s)."), path,
                                              wxString::FromUTF8(std::strerror(error))));
        return;
    }
    if (started == qv::Session::RecordingStart::NotWritten) {
        giveUp();
        m_logFailureReported = false;
        ReportLogWriteFailure(error);
        return;
    }
    m_openLogToggle->Disable();
    RefreshSettingsFile();
    m_logFailureReported = false;
    m_ch1VoltsChoice->Disable();
    m_ch2VoltsChoice->Disable();
    m_timeBaseChoice->Disable();
    PublishPanelState();
    lease.Release();  // the pump takes over: stream slices or scan cycles
    m_recordTransition = false;
}

void OrvelFrame::EndRecording() {
    if (!m_session.Recording()) {
        m_recordToggle->SetValue(false);
        return;
    }
    m_recordTransition = true;
    int error = 0;
    {
        // No other handler may start, stop or search while the stop waits
        // for the port; the screen keeps being drawn.
        wxWindowDisabler noInput;
        // A close asked for meanwhile waits until the stop has ended.
        NestedLoop loop(*this);
        error = m_session.StopRecording(kStopPortWait, [this] {
            KeepGuiAlive();
            return true;
        });
    }
    EnableRecordingControls(true);
    m_recordToggle->SetValue(false);
    PublishPanelState();
    m_recordTransition = false;
    if (error != 0) ReportLogWriteFailure(error);
}

void OrvelFrame::OnLogWriteFailed(unsigned serial) {
    // A stop already under way, or a later recording, reports for itself.
    if (serial != m_session.RecordingSerial() || !m_session.Recording() || m_recordTransition) return;
    StopRecording();
}

void OrvelFrame::ReportLogWriteFailure(int error) {
    if (m_logFailureReported) return;
    m_logFailureReported = true;
    const wxString reason = wxString::FromUTF8(std::strerror(error));
    ShowRecordingMessage(wxString::Format(
        _("The log file \"%s\" could not be written (%s).\nThe recording has been stopped; the file keeps "
          "everything recorded before the failure."),
        m_logPath, reason));
}
