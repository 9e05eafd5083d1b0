// A single capture cut short by Stop on timed firmware. The program stops
// reading at once, but such an instrument cannot be told to stop waiting:
// it goes on looking for its trigger until its own time-out, and a capture
// it takes meanwhile still comes down the line, ahead of the answer to
// anything sent since. Until it has come (or can no longer come) the pump,
// while acquisition is stopped, reads it away; after Start every exchange
// reads a block that comes first away before its own answer, and no capture
// is asked for until the instrument has answered; the screen says what is
// awaited; and a read that gets nothing is the instrument's being busy, not
// a lost line.
#include "mainwindow/OrvelFrame.h"

#include <chrono>

#include "device/ByteLine.h"
#include "device/LateCapture.h"

namespace {

std::int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A capture triggered at the very end of the instrument's time-out still
// fills (about a second at the slowest capture time base) and then takes a
// tenth of a second on the line.
constexpr std::int64_t kLateCaptureMarginNs = 2000000000;

}  // namespace

bool OrvelFrame::LateCapturePossible() const {
    const std::int64_t until = m_lateCaptureUntil.load();
    return until != 0 && SteadyNow() < until;
}

bool OrvelFrame::LateCaptureAwaited() {
    if (m_lateCaptureUntil.load() == 0) return false;
    if (LateCapturePossible()) return true;
    EndLateCapture();
    return false;
}

void OrvelFrame::ExpectLateCapture() {
    const std::int64_t armedAt = m_singleArmedAt.load();
    if (armedAt == 0) return;
    const std::int64_t until =
        armedAt + std::int64_t{m_singleArmedSeconds.load()} * 1000000000 + kLateCaptureMarginNs;
    if (SteadyNow() >= until) return;  // the instrument has given up already
    m_lateCaptureUntil = until;
    m_deviceStatusText->SetLabel(_("Waiting for the single capture"));
    RequestRender();  // the screen says so
}

void OrvelFrame::DiscardLateCapture() {
    if (!LateCaptureAwaited()) return;
    const qv::PortLease lease = qv::PortLease::Try(m_portOwnership);
    if (!lease || !m_portHandle) return;
    if (qv::DropLateInput(*m_portHandle).blockDropped) EndLateCapture();
}

void OrvelFrame::EndLateCapture() {
    if (m_lateCaptureUntil.exchange(0) == 0) return;
    RequestRender();
    PostToGui([this] {
        // Only the late capture's word goes; a loss or a new connection says
        // its own.
        if (m_isConnected && m_deviceStatusText->GetLabel() == _("Waiting for the single capture"))
            m_deviceStatusText->SetLabel(_("Device OK"));
    });
}
