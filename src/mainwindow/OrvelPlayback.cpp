// Log playback: Open Log loads a whole log into the two playback arrays,
// applies the front-panel settings stored in it and shows it on the screen.
// Everything is checked and loaded before anything is applied, so a bad or
// unreadable file changes nothing.
#include "mainwindow/OrvelFrame.h"

#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <cerrno>
#include <climits>

#include "dsp/Decoding.h"
#include "panel/PanelSteps.h"
#include "recording/LogBody.h"
#include "recording/LogLoadJob.h"
#include "recording/LogPlayback.h"
#include "recording/LogReader.h"
#include "platform/RegularFile.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsRefresh.h"

namespace {

// Bodies smaller than this load at once (well under a tenth of a second);
// larger ones on a thread behind a progress dialog.
constexpr std::uint64_t kBackgroundLoadBytes = 64u << 20;
constexpr int kLoadProgressRange = 1000;
constexpr int kLoadPollMs = 50;

}  // namespace

void OrvelFrame::OnOpenLogToggle(wxCommandEvent&) {
    if (m_recordTransition || m_logLoad) {
        m_openLogToggle->SetValue(m_isPlayingBack || m_logLoad);
        return;
    }
    if (m_session.Running()) {
        ShowRecordingMessage(_("Stop the device operation."));
        m_openLogToggle->SetValue(false);
        return;
    }
    if (!m_openLogToggle->GetValue()) {
        // Back to the live view as it was; the next render releases the log.
        m_isPlayingBack = false;
        RestoreLiveView();
        ReleaseOpenLog();
        RenderScreen();
        return;
    }

    StartDialogIn(*m_openFileDialog, m_viewOptions.logFolder, m_start.folders.documents);
    if (ShowModalDialog(*m_openFileDialog) != wxID_OK) {
        ReleaseOpenLog();
        return;
    }
    RememberDialogFolder(&qv::ViewOptions::logFolder, m_openFileDialog->GetPath());
    OpenLogFile(m_openFileDialog->GetPath());
}

void OrvelFrame::OpenLogAtStart() {
    // Live capture and playback exclude each other: a window asked to
    // capture at once (the demo) opens nothing.
    if (m_start.openLog.empty() || CloseRequested() || m_session.Running()) return;
    m_openLogToggle->SetValue(true);
    OpenLogFile(wxString::FromUTF8(m_start.openLog));
}

void OrvelFrame::OpenLogFile(const wxString& path) {
    // The controls stay disabled until the toggle is released, whatever the
    // load gives.
    m_recordToggle->Disable();
    m_startButton->Disable();
    m_ch1VoltsChoice->Disable();
    m_ch2VoltsChoice->Disable();
    m_timeBaseChoice->Disable();
    m_logPath = path;

    auto log = std::make_unique<qv::LogReader>();
    if (!log->Open(std::string(m_logPath.utf8_str()))) {
        // A file the user may not read, a folder, a named pipe: said so, and
        // the controls are back as they were before Open Log was pressed.
        const int error = errno;
        ReleaseOpenLog();
        ShowRecordingMessage(wxString::Format(_("The log file \"%s\" could not be opened (%s)."), m_logPath,
                                              wxString::FromUTF8(qv::FileOpenFailureText(error))));
        return;
    }
    std::uint8_t magic[qv::kLogMagicSize];
    qv::SettingsImage image{};
    if (!log->ReadExact(magic, sizeof magic) || !qv::HasLogMagic(magic, sizeof magic) ||
        !log->ReadExact(image.data(), image.size()) || !SkipLogHeader(*log)) {
        ShowRecordingMessage(_("Invalid log data."));
        return;
    }
    // The check every reader of a log shares: a time base no table holds
    // makes the log unreadable; other values no control can show come back
    // as the control's default.
    const std::optional<qv::SettingsRecord> record = qv::DecodeLogSettings(image);
    if (!record) {
        ShowRecordingMessage(_("Invalid log data."));
        return;
    }
    StartLogLoad(std::move(log), *record);
}

void OrvelFrame::ReleaseOpenLog() {
    const int timeBase = m_timeBaseChoice->GetSelection();
    m_openLogToggle->SetValue(false);
    m_startButton->Enable();
    m_ch1VoltsChoice->Enable();
    m_ch2VoltsChoice->Enable();
    m_timeBaseChoice->Enable();
    m_recordToggle->Enable(qv::RecordingAllowed(timeBase));
    PublishPanelState();
}

bool OrvelFrame::SkipLogHeader(qv::LogReader& log) { return qv::SkipLogHeader(log); }

void OrvelFrame::StartLogLoad(std::unique_ptr<qv::LogReader> log, const qv::SettingsRecord& record) {
    const std::uint64_t pairs = log->Remaining() / 2;
    if (pairs > static_cast<std::uint64_t>(INT_MAX)) {
        ShowRecordingMessage(_("The log is too large to be loaded."));
        return;
    }
    // Converted as the live decoder would now: the centre of the identified
    // instrument (112 before any), the scale of the volts indices stored in
    // the log, the zero offsets held now (not those stored in the log).
    const std::array<qv::ZeroOffsets, qv::kChannelCount> offsets{m_session.ZeroOffsetsOf(0), m_session.ZeroOffsetsOf(1)};
    const qv::LogConversion conversion =
        qv::MakeLogConversion(record, m_session.FirmwareVersion(), {offsets[0].data(), offsets[1].data()});
    if (log->Remaining() < kBackgroundLoadBytes) {
        auto playback = std::make_unique<qv::LogPlayback>();
        const qv::LogLoadResult result =
            qv::LoadLogPlayback(*log, static_cast<std::size_t>(pairs), conversion, nullptr, *playback);
        FinishLogLoad(result, std::move(playback), record);
        return;
    }
    // A large log is read on a thread of its own behind a progress dialog
    // that can cancel it; the window and the signals stay served meanwhile.
    m_logLoadRecord = record;
    m_logLoad = std::make_unique<qv::LogLoadJob>(std::move(log), static_cast<std::size_t>(pairs), conversion);
    m_logLoadDialog = new wxProgressDialog(wxT("Quarvix"), _("Loading the log..."), kLoadProgressRange, this,
                                           wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
    m_logLoadTimer.Start(kLoadPollMs);
}

void OrvelFrame::OnLogLoadTimer(wxTimerEvent&) {
    // The dialog's update serves the window's events: a tick may arrive
    // inside the previous one.
    if (m_logLoadPolling) return;
    m_logLoadPolling = true;
    if (!m_logLoad) {
        m_logLoadTimer.Stop();
    } else if (m_logLoad->Finished()) {
        std::unique_ptr<qv::LogLoadJob> job = std::move(m_logLoad);
        EndLogLoadDialog();
        const qv::LogLoadResult result = job->Result();
        FinishLogLoad(result, job->TakePlayback(), m_logLoadRecord);
    } else if (m_logLoadDialog) {
        // The update yields to the event loop: a close meanwhile waits
        // until it has returned, so the dialog is not freed under it.
        NestedLoop loop(*this);
        if (!m_logLoadDialog->Update(static_cast<int>(m_logLoad->Fraction() * (kLoadProgressRange - 1))))
            m_logLoad->Cancel();  // the next tick finds it finished
    }
    m_logLoadPolling = false;
}

void OrvelFrame::EndLogLoadDialog() {
    m_logLoadTimer.Stop();
    // Freed at once (never from its own handlers): the frame may be going.
    delete m_logLoadDialog;
    m_logLoadDialog = nullptr;
}

void OrvelFrame::AbandonLogLoad() {
    EndLogLoadDialog();
    m_logLoad.reset();  // cancels and joins the worker
}

void OrvelFrame::FinishLogLoad(qv::LogLoadResult result, std::unique_ptr<qv::LogPlayback> playback,
                               const qv::SettingsRecord& record) {
    switch (result) {
        case qv::LogLoadResult::Ok:
            break;
        case qv::LogLoadResult::Cancelled:
            // As before the attempt: the toggle released, the controls back.
            ReleaseOpenLog();
            return;
        case qv::LogLoadResult::OutOfMemory:
            ShowRecordingMessage(_("The log is too large to be loaded."));
            return;
        case qv::LogLoadResult::ReadFailed:
        default:
            ShowRecordingMessage(_("Invalid log data."));
            return;
    }
    // Replaces an earlier playback that no render has released yet.
    m_logSampleCount = playback->Count();
    m_playback = std::move(playback);
    KeepLiveView();
    ReplaceSavedSettings(record);
    ApplyLogSettings(record);
    // Playback starts at the log's first sample, wherever the live POS stood.
    m_mouse.hOffset = 0;
    m_mouse.hOffsetFine = 0;
    m_isPlayingBack = true;
    PublishPanelState();
    m_session.SettingsChanged() = true;
    RenderScreen();
}

void OrvelFrame::ApplyLogSettings(const qv::SettingsRecord& r) {
    ApplyRecordToPanel(r);
    m_session.RecordTimeStep() = qv::RecordTimeStep(r.timeBase);
}

void OrvelFrame::KeepLiveView() {
    qv::LiveView live;
    live.panel = ReadFrontPanel();
    live.cursorX2On = m_cursorX2Toggle->GetValue();
    live.cursorY2On = m_cursorY2Toggle->GetValue();
    live.savedSettings = SavedSettings();
    live.recordTimeStep = m_session.RecordTimeStep();
    qv::KeepScreenPosition(m_mouse, live);
    m_liveView.Enter(live);
}

void OrvelFrame::RestoreLiveView() {
    const std::optional<qv::LiveView> live = m_liveView.Leave();
    if (!live) return;
    ShowFrontPanel(live->panel);
    m_cursorX2Toggle->SetValue(live->cursorX2On);
    m_cursorY2Toggle->SetValue(live->cursorY2On);
    ReplaceSavedSettings(live->savedSettings);
    m_session.RecordTimeStep() = live->recordTimeStep;
    qv::RestoreScreenPosition(*live, m_mouse);
    // The instrument is sent the live settings again at the next start.
    m_session.SettingsChanged() = true;
}
