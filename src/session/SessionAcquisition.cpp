// The acquisition cycle: bring the instrument's settings up to date, ask
// for one block as the time base and run mode require, read it and hand it
// to decoding; during a stream recording, read the stream in slices
// instead.
#include <algorithm>
#include <chrono>
#include <cstddef>

#include "panel/RunControl.h"
#include "recording/LogFormat.h"
#include "settings/SettingsRefresh.h"
#include "session/Session.h"

namespace qv {

void Session::RunAcquisitionCycle() {
    // The pump and the controller (Start, the port search, a recording's
    // start or stop) never own the port together; one that waits for it
    // (a recording being stopped: a block after the stop would be logged)
    // gets it before another cycle.
    const PortLease lease = PortLease::Try(m_portOwnership);
    if (lease) AcquisitionCycle();
}

bool Session::StreamRecording() const {
    return m_isRecording && !m_recordScanMode;
}

bool Session::AcquisitionCycleDue() const {
    return m_isRunning && !StreamRecording();
}

void Session::Start() {
    MarkSettingsChanged();
    // The frame goes out at once when the port is free; the flag stays set,
    // so the first cycle sends it again (and is the one to send it when a
    // cycle that is still ending holds the port now).
    if (const PortLease lease = PortLease::Try(m_portOwnership)) {
        SendSettings();
        // Arms the countdown: a tick that lands before the first block read
        // sets its ticks then counts from the capture's own time-out.
        const FrontPanel panel = Panel().front;
        if (panel.runMode == RunMode::Single) m_blockTicks = BlockTimeoutTicks(panel.runMode, panel.singleTimeout);
    }
    m_isRunning = true;
}

void Session::SendSettingsIfDue() {
    // The flag is consumed before the frame is built: a change the
    // controller makes from here on sets it again (after publishing the
    // panel) and goes out with the next exchange instead of being cleared
    // unsent. While a single capture cut short may still come, the settings
    // go out each cycle: their answer is the sign that the instrument has
    // done with that capture (which is read away ahead of it).
    const bool settingsDue = m_settingsChanged.exchange(false);
    if (settingsDue || LateCaptureAwaited()) {
        BuildSettingsFrame();
        // With the flag clear, SendSettings sends the frame as built here.
        SendSettings();
        if (settingsDue) {
            // A recording's clock follows the time base.
            m_recordTimeStep = qv::RecordTimeStep(m_frameInput.timeBaseIndex);
            m_listener.SettingsSent();
        }
        std::lock_guard<std::mutex> lock(m_storeMutex);
        m_store.rollPos = 0;
    }
}

bool Session::SendSettingsInPause() {
    // Looked at first without the port, so that the pump never takes it
    // while stopped: a command of the controller's own that only tries for
    // it (Start, a calibration step) would find it taken.
    if (!m_settingsChanged || !AcquisitionCycleDue()) return false;
    const PortLease lease = PortLease::Try(m_portOwnership);
    if (!lease) return false;
    // Everything that decides is read here, holding the port: whoever else
    // uses the line (a recording's start or stop, a port search, Stop,
    // zero-level calibration, a reconnection) holds it too, and what keeps
    // the pump off the line afterwards (a stream running, acquisition
    // stopped, the line lost) is set before that lease goes. Only what the
    // next cycle would send first goes out now: a late single capture keeps
    // its exchanges in the cycle, which reads it away ahead of their answer.
    if (!m_line || !AcquisitionCycleDue() || m_linkLost || LateCaptureAwaited()) return false;
    SendSettingsIfDue();
    return true;
}

void Session::AcquisitionCycle() {
    // Nothing but the stream may go out while one runs.
    if (!m_line || StreamRecording()) return;

    SendSettingsIfDue();
    if (LateCaptureAwaited()) {
        // No answer yet: the instrument is still busy with that capture, and
        // a block read now could be given it for the new one.
        if (m_line->Lost()) LoseLink();
        return;
    }

    const PanelState published = Panel();
    const FrontPanel& panel = published.front;
    int length = 0;
    if (TimeBaseAt(panel.timeBase).scan) {
        // Roll mode, whatever the run mode.
        SendCommand(kScanCommand);
        int received = 0;
        if (ReadBlock(length, &received) != 0) {
            NoteFailedBlockRead(received, true);
            return;
        }
        m_emptyBlockReads = 0;
        // The squeeze works on the decode's own copy: a scan recording logs
        // the pairs as they came.
        const int usable = std::clamp(length, 0, static_cast<int>(sizeof m_rxBuffer));
        DecodeRollBlock(usable);
        return;
    }

    const bool single = panel.runMode == RunMode::Single;
    if (single) {
        SendCommand(SingleCaptureCommand(published.firmwareVersion, panel.singleTimeout).data());
        // What a Stop that cuts this capture short must expect of it.
        m_singleArmedSeconds = BlockTimeoutTicks(panel.runMode, panel.singleTimeout) - kBlockGraceTicks;
        m_singleArmedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    } else {
        SendCommand(kCaptureCommand);
    }
    // A block that does not come leaves the screen as it is; in Single mode
    // acquisition stays on and the next cycle arms a new capture (a capture
    // waiting for its trigger is no sign of a lost line). Nor is a read
    // that gets nothing while the instrument may still be busy with a
    // single capture cut short.
    int received = 0;
    if (ReadBlock(length, &received) != 0) {
        NoteFailedBlockRead(received, !single && !LateCapturePossible());
        return;
    }
    m_emptyBlockReads = 0;
    EndLateCapture();
    // Capture blocks are decoded from the first 1024 buffer bytes whatever
    // their length field says.
    SqueezeFlatSignal(static_cast<unsigned>(kBlockBytes));
    DecodeBlock();
    if (single) EndSingleCapture(published.firmwareVersion);
}

void Session::EndSingleCapture(int firmwareVersion) {
    m_isRunning = false;
    m_listener.SingleCaptureEnded(firmwareVersion);
}

void Session::ReadStreamSlice() {
    // A slice is an exchange on the port like a cycle; when the port is
    // taken or waited for (a recording being stopped) this slice is skipped.
    const PortLease lease = PortLease::Try(m_portOwnership);
    if (lease) StreamSliceHeld();
}

void Session::StreamSliceHeld() {
    m_rawReadBusy = true;
    // The recording may have ended between the pump's check and here.
    if (m_line && StreamRecording()) {
        std::size_t filled = 0;
        unsigned char byte = 0;
        while (filled < kBlockBytes && m_line->ReadByte(byte)) m_rxBuffer[filled++] = ScaleStreamByte(byte);
        if (filled == 0 && m_line->Lost()) {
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
        SqueezeFlatSignal(static_cast<unsigned>(kBlockBytes));
        DecodeBlock();
    }
    m_rawReadBusy = false;
}

}  // namespace qv
