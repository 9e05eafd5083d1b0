// The byte exchanges with the instrument and the settings frame. Each runs
// for whoever holds the port's lease; the panel comes from its published
// copy.
#include <algorithm>
#include <cmath>

#include "device/LateCapture.h"
#include "session/Session.h"

namespace qv {

namespace {

// The line's pace: 115200 baud, ten bits a byte.
constexpr double kLineBytesPerSecond = 11520.0;

}  // namespace

std::chrono::milliseconds ExpectedBlockTime(int timeBaseIndex) {
    const TimeBase& timeBase = TimeBaseAt(timeBaseIndex);
    // A capture may wait up to one capture's length for its trigger before
    // it runs free, then takes its own length; a scan answers at once.
    const double capture = timeBase.scan ? 0.0 : 2.0 * kBlockPairs * timeBase.pairSeconds;
    // The longest block the reader takes, on the line.
    const double line = (kMaxBlockLength + 2) / kLineBytesPerSecond;
    return std::chrono::milliseconds(static_cast<long long>(std::ceil((capture + line) * 1000.0)));
}

PortLease Session::WaitForPort(const PortWait& plan, const PortLease::Pump& pump) {
    return PortLease::Wait(m_portOwnership, plan, pump);
}

void Session::AttachLine(std::unique_ptr<ByteLine> line) {
    m_line = std::move(line);
}

void Session::CloseLine() {
    m_line.reset();
    // Nothing the closed line still carried can come on the next one.
    m_lateCaptureUntil = 0;
}

void Session::SendText(const char* text) {
    if (m_line) qv::SendText(*m_line, text);
}

void Session::SendCommand(const char* text) {
    if (!m_line) return;
    // A late single capture may be on its way in: it is read to its end,
    // however it is paced, so no tail of it greets this command.
    if (LateCaptureAwaited()) {
        if (DropLateInput(*m_line).blockDropped) EndLateCapture();
    } else {
        DiscardStaleInput(*m_line);
    }
    qv::SendText(*m_line, text);
}

void Session::ReadReply(char (&reply)[kReplyBufferSize]) {
    if (!m_line) {
        reply[0] = '\0';
        return;
    }
    qv::ReadReply(*m_line, reply);
}

void Session::BuildSettingsFrame() {
    m_frameInput = SettingsFrameInputOf(Panel().front);
    m_settingsFrame = ComputeSettingsFrame(m_frameInput);
}

SettingsFrameInput Session::CaptureSettings() const {
    return m_settingsSent ? m_sentInput : SettingsFrameInputOf(Panel().front);
}

int Session::SendSettings() {
    if (!m_line) return 1;
    // A change that came after the frame was built is sent instead.
    if (m_settingsChanged) BuildSettingsFrame();
    SendCommand(SettingsCommandText(m_settingsFrame).c_str());
    // Blocks from here on are taken at these settings.
    m_sentInput = m_frameInput;
    m_settingsSent = true;
    char reply[kReplyBufferSize];
    if (LateCaptureAwaited()) {
        // The capture Stop cut short comes ahead of this answer, if at all;
        // an answer means the instrument has left that capture behind.
        const LateReply late = ReadReplyPastLateBlock(*m_line, reply);
        if (late.blockDropped || late.answered) EndLateCapture();
    } else {
        ReadReply(reply);
    }
    return ReplySaysOk(reply) ? 0 : 1;
}

int Session::ReadBlock(int& length, int* received) {
    if (!m_line) {
        length = 0;
        return 1;
    }
    const FrontPanel panel = Panel().front;
    const int ticks = BlockTimeoutTicks(panel.runMode, panel.singleTimeout);
    // A single capture waits for its trigger as long as its own time-out;
    // any other block that has not come kSilenceForLoss after it was due
    // is not coming: the read ends then, and the silence loses the link.
    const bool single = panel.runMode == RunMode::Single && !TimeBaseAt(panel.timeBase).scan;
    const std::chrono::milliseconds backstop =
        single ? BlockBackstop(ticks) : std::min(BlockBackstop(ticks), ExpectedBlockTime(panel.timeBase) + kSilenceForLoss);
    return qv::ReadBlock(*m_line, m_rxBuffer, m_blockTicks, ticks, length, backstop, received);
}

void Session::SendAbort() {
    SendText(kAbortCommand);
}

void Session::SendStreamStop() {
    SendText(kStreamStopCommand);
}

void Session::SendStreamStart() {
    SendText(kStreamStartCommand);
    m_recordedTime = 0;
}

}  // namespace qv
