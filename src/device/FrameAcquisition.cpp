// The acquisition cycle of the pump thread: bring the instrument's settings
// up to date, ask for one block as the time base and run mode require, read
// it and hand it to decoding; during a stream recording, read the stream in
// slices instead. The port belongs to whoever holds its lease; the front
// panel is read from its published copy, and control changes go to the GUI
// thread through PostToGui.
#include <algorithm>
#include <chrono>
#include <cstddef>

#include "device/ByteLine.h"
#include "device/Protocol.h"
#include "dsp/Decoding.h"
#include "mainwindow/OrvelFrame.h"
#include "panel/RunControl.h"
#include "recording/LogFormat.h"

namespace {

// The ticks a single block read waits beyond the instrument's own time-out.
constexpr int kSingleGraceTicks = qv::kBlockGraceTicks;

void ApplyVisibility(wxWindow* window, qv::Visibility visibility) {
    if (!window) return;
    if (visibility == qv::Visibility::Show)
        window->Show();
    else if (visibility == qv::Visibility::Hide)
        window->Hide();
}

}  // namespace

void OrvelFrame::RunAcquisitionCycle() {
    // The pump and the GUI thread (Start, the port search, a recording's
    // start or stop) never own the port together; one that waits for it
    // (a recording being stopped: a block after the stop would be logged)
    // gets it before another cycle.
    const qv::PortLease lease = qv::PortLease::Try(m_portOwnership);
    if (lease) AcquisitionCycle();
}

bool OrvelFrame::StreamRecording() const {
    return m_isRecording && !m_recordScanMode;
}

bool OrvelFrame::AcquisitionCycleDue() const {
    return m_isRunning && !StreamRecording();
}

void OrvelFrame::SendSettingsIfDue() {
    // The flag is consumed before the frame is built: a change the GUI makes
    // from here on sets it again (after publishing the panel) and goes out
    // with the next exchange instead of being cleared unsent.
    // While a single capture cut short may still come, the settings go out
    // each cycle: their answer is the sign that the instrument has done with
    // that capture (which is read away ahead of it).
    const bool settingsDue = m_settingsChanged.exchange(false);
    if (settingsDue || LateCaptureAwaited()) {
        BuildSettingsFrame();
        // With the flag clear, SendSettings sends the frame as built here
        // (it rebuilds it only when a newer change has set the flag again).
        SendSettings();
        if (settingsDue) RefreshSettingsFile();
        std::lock_guard<std::mutex> lock(m_dataMutex);
        m_rollPos = 0;
    }
}

void OrvelFrame::PauseAfterCycle(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        // Only while cycles run is a change looked for; otherwise the pause
        // is one sleep, as an idle pump should be.
        const auto slice = AcquisitionCycleDue() ? std::min(left, std::chrono::milliseconds(kPauseWatchMs)) : left;
        if (!SleepUnlessStopping(static_cast<int>(slice.count()) + 1)) return;
        SendSettingsInPause();
    }
}

void OrvelFrame::SendSettingsInPause() {
    // Looked at first without the port, so that the pump never takes it
    // while stopped: a command of the GUI's own that only tries for it (Start,
    // a calibration step) would find it taken.
    if (!m_settingsChanged || !AcquisitionCycleDue()) return;
    const qv::PortLease lease = qv::PortLease::Try(m_portOwnership);
    if (!lease) return;
    // Everything that decides is read here, holding the port: whoever else
    // uses the line (a recording's start or stop, a port search, Stop,
    // zero-level calibration, a reconnection) holds it too, and what keeps
    // the pump off the line afterwards (a stream running, acquisition
    // stopped, the line lost) is set before that lease goes. Only what the
    // next cycle would send first goes out now: a late single capture keeps
    // its exchanges in the cycle, which reads it away ahead of their answer.
    if (!m_portHandle || !AcquisitionCycleDue() || m_linkLost || LateCaptureAwaited()) return;
    SendSettingsIfDue();
}

void OrvelFrame::AcquisitionCycle() {
    if (!m_portHandle) return;

    SendSettingsIfDue();
    if (LateCaptureAwaited()) {
        // No answer yet: the instrument is still busy with that capture, and
        // a block read now could be given it for the new one.
        if (m_portHandle->Lost()) LoseLink();
        return;
    }

    const PanelState published = ReadPanelState();
    const qv::FrontPanel& panel = published.front;
    int length = 0;
    if (qv::TimeBaseAt(panel.timeBase).scan) {
        // Roll mode, whatever the run mode.
        SendCommand(qv::kScanCommand);
        int received = 0;
        if (ReadBlock(length, &received) != 0) {
            NoteFailedBlockRead(received, true);
            return;
        }
        m_emptyBlockReads = 0;
        const int usable = std::clamp(length, 0, static_cast<int>(sizeof m_rxBuffer));
        SqueezeFlatSignal(m_rxBuffer, static_cast<unsigned>(usable));
        DecodeRollBlock(usable);
        return;
    }

    const bool single = panel.runMode == qv::RunMode::Single;
    if (single) {
        SendCommand(qv::SingleCaptureCommand(published.firmwareVersion, panel.singleTimeout).data());
        // What a Stop that cuts this capture short must expect of it.
        m_singleArmedSeconds = qv::BlockTimeoutTicks(panel.runMode, panel.singleTimeout) - kSingleGraceTicks;
        m_singleArmedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    } else {
        SendCommand(qv::kCaptureCommand);
    }
    // A block that does not come leaves the screen as it is; in Single mode
    // acquisition stays on and the next cycle arms a new capture (a capture
    // waiting for its trigger is no sign of a lost line).
    // Nor is a read that gets nothing while the instrument may still be
    // busy with a single capture cut short.
    int received = 0;
    if (ReadBlock(length, &received) != 0) {
        NoteFailedBlockRead(received, !single && !LateCapturePossible());
        return;
    }
    m_emptyBlockReads = 0;
    EndLateCapture();
    // Capture blocks are decoded from the first 1024 buffer bytes whatever
    // their length field says.
    SqueezeFlatSignal(m_rxBuffer, static_cast<unsigned>(qv::kBlockBytes));
    DecodeBlock();
    if (single) EndSingleCapture(published.firmwareVersion);
}

void OrvelFrame::EndSingleCapture(int firmwareVersion) {
    m_isRunning = false;
    PostToGui([this, firmwareVersion] {
        // Start pressed again before this arrived: the new run owns the controls.
        if (m_isRunning) return;
        m_startButton->SetLabel(_("Start"));
        m_startButton->SetForegroundColour(*wxRED);
        const qv::RunControlView view = qv::ViewOnStop(qv::RunMode::Single, firmwareVersion);
        ApplyVisibility(m_singleTimeoutChoice, view.timeoutChoice);
        ApplyVisibility(m_countdownButton, view.countdownButton);
        PublishPanelState();
    });
}

void OrvelFrame::ReadStreamSlice() {
    // A slice is an exchange on the port like a cycle; when the port is taken
    // or waited for (a recording being stopped) this slice is skipped.
    const qv::PortLease lease = qv::PortLease::Try(m_portOwnership);
    if (!lease) return;
    m_rawReadBusy = true;
    // The recording may have ended between the pump's check and here.
    if (m_portHandle && StreamRecording()) {
        std::size_t filled = 0;
        unsigned char byte = 0;
        while (filled < qv::kBlockBytes && m_portHandle->ReadByte(byte))
            m_rxBuffer[filled++] = qv::ScaleStreamByte(byte);
        if (filled == 0 && m_portHandle->Lost()) {
            m_rawReadBusy = false;
            LoseLink();
            return;
        }
        if (filled > 0) {
            WriteLogBytes(m_rxBuffer, filled);
            m_recordedTime += static_cast<int>(filled) * (m_recordTimeStep / 2);
        }
        // The whole 1024 bytes are decoded, however many this slice filled:
        // the rest still holds bytes of earlier slices.
        SqueezeFlatSignal(m_rxBuffer, static_cast<unsigned>(qv::kBlockBytes));
        DecodeBlock();
    }
    m_rawReadBusy = false;
}
