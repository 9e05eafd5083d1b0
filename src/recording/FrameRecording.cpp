// Log recording: RECORD starts and stops a recording while acquisition runs.
// The GUI thread writes the header and closes the file; the pump thread
// writes the body through WriteLogBytes, in stream mode every streamed byte
// (scaled), in scan mode the pairs of each roll block.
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
// The stream ends within a byte time-out of "#SP"; an instrument that keeps
// streaming is cut off after this.
constexpr int kStreamTailLimitMs = 5000;

}  // namespace

bool OrvelFrame::WaitYielding(const std::function<bool()>& done, int timeoutMs) {
    NestedLoop loop(*this);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        // Yield only when not already inside a yield: a nested one is refused
        // by the toolkit, and the flags waited on need no events.
        KeepGuiAlive();
        wxMilliSleep(2);
    }
    return true;
}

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
    if (m_isRecording) return;
    if (!m_isRunning) {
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
    const bool confirmed = ShowModalDialog(*m_saveFileDialog) == wxID_OK;
    // Whatever was typed, a log is named "*.log", so Open Log's filter shows it.
    const wxString path = wxString::FromUTF8(qv::LogPathFor(m_saveFileDialog->GetPath().utf8_string()));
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
    if (!m_isRunning) {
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
    bool created;
    int createError = 0;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        created = m_logFile.Create(std::string(path.utf8_str()));
        if (!created) createError = m_logFile.Error();
    }
    if (!created) {
        // Nothing was recorded; RECORD goes back up so it does not claim a
        // recording that is not running, and the user learns why (a
        // read-only folder, no permission) instead of seeing RECORD just
        // spring back.
        giveUp();
        ShowRecordingMessage(wxString::Format(_("The log file \"%s\" could not be created (%s)."), path,
                                              wxString::FromUTF8(std::strerror(createError))));
        return;
    }

    // The header carries the settings as they stand after a full save.
    SaveSettings();
    qv::LogHeader header;
    // A copy under the settings lock: the pump's partial refresh writes it.
    header.settings = qv::EncodeSettingsRecord(SavedSettings());
    for (std::size_t i = 0; i < qv::kLogZeroOffsetCount; ++i) {
        header.ch1ZeroOffsets[i] = m_ch1ZeroOffsets[i];
        header.ch2ZeroOffsets[i] = m_ch2ZeroOffsets[i];
    }
    std::memcpy(header.calFileName, m_calFileName, sizeof header.calFileName);
    std::memcpy(header.idText, m_idText, sizeof header.idText);
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
    m_openLogToggle->Disable();
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (!m_logFile.Write(image.data(), image.size()) || !m_logFile.Flush()) {
            error = m_logFile.Error();
            m_logFile.Close();
        }
    }
    if (error != 0) {
        giveUp();
        m_logFailureReported = false;
        ReportLogWriteFailure(error);
        return;
    }

    // The time step follows the time base (the refresh sets it).
    m_recordTimeStep = 0;
    RefreshSettingsFile();
    m_recordedTime = 0;
    m_recordingSerial++;
    m_logFailurePosted = false;
    m_logFailureReported = false;
    if (qv::TimeBaseAt(m_timeBaseChoice->GetSelection()).scan) {
        m_recordScanMode = true;
    } else {
        m_recordScanMode = false;
        SendStreamStart();
    }
    m_isRecording = true;
    m_ch1VoltsChoice->Disable();
    m_ch2VoltsChoice->Disable();
    m_timeBaseChoice->Disable();
    PublishPanelState();
    lease.Release();  // the pump takes over: stream slices or scan cycles
    m_recordTransition = false;
}

void OrvelFrame::DrainStreamTailIntoLog() {
    // The instrument has been told "#SP"; what it sent before that is still
    // arriving and belongs to the recording. It is read off the GUI thread
    // (a quiet line takes a read time-out to notice) while the GUI waits
    // with its event loop alive.
    qv::ByteLine* port = m_portHandle.get();
    if (port == nullptr) return;
    std::vector<unsigned char> tail;
    std::atomic<bool> done{false};
    std::thread reader([port, &tail, &done] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStreamTailLimitMs);
        unsigned char byte = 0;
        while (std::chrono::steady_clock::now() < limit && port->ReadByte(byte))
            tail.push_back(qv::ScaleStreamByte(byte));
        done = true;
    });
    WaitYielding([&done] { return done.load(); }, kStreamTailLimitMs + 2000);
    reader.join();
    if (tail.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (m_logFile.IsOpen()) {
            m_logFile.Write(tail.data(), tail.size());
            m_logFile.Flush();
        }
    }
    m_recordedTime += static_cast<int>(tail.size()) * (m_recordTimeStep / 2);
}

void OrvelFrame::EndRecording() {
    if (!m_isRecording) {
        m_recordToggle->SetValue(false);
        return;
    }
    m_recordTransition = true;
    int error = 0;
    {
        // No other handler may start, stop or search while the stop waits
        // for the port; the screen keeps being drawn.
        wxWindowDisabler noInput;
        const bool stream = !m_recordScanMode;
        if (stream) SendStreamStop();
        // A scan cycle in flight finishes and logs its block; a stream slice
        // in flight reads on until the stream stops.
        // Acquisition resumes only when the lease goes, after the line is
        // quiet again.
        const qv::PortLease lease = WaitForPort(kStopPortWait, PortWaitEnd::Never);
        m_isRecording = false;
        WaitYielding([this] { return !m_rawReadBusy.load(); }, kStopPortWaitMs);
        if (stream && lease) DrainStreamTailIntoLog();
        {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_logFile.Close();
            error = m_logFile.Error();
        }
    }
    // A failure the pump has not posted yet needs no second report.
    m_logFailurePosted = true;
    EnableRecordingControls(true);
    m_recordToggle->SetValue(false);
    PublishPanelState();
    m_recordTransition = false;
    if (error != 0) ReportLogWriteFailure(error);
}

bool OrvelFrame::WriteLogBytes(const unsigned char* data, std::size_t n) {
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (!m_logFile.IsOpen()) return false;
        if (m_logFile.Write(data, n) && m_logFile.Flush()) return true;
    }
    // A full disk or a removed stick: the recording ends on the GUI thread,
    // once, with what the file holds so far.
    if (!m_logFailurePosted.exchange(true)) {
        const unsigned serial = m_recordingSerial.load();
        PostToGui([this, serial] { OnLogWriteFailed(serial); });
    }
    return false;
}

void OrvelFrame::OnLogWriteFailed(unsigned serial) {
    // A stop already under way, or a later recording, reports for itself.
    if (serial != m_recordingSerial.load() || !m_isRecording || m_recordTransition) return;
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
