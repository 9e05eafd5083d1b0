// A single capture cut short by Stop on timed firmware. The program stops
// reading at once, but such an instrument cannot be told to stop waiting:
// it goes on looking for its trigger until its own time-out, and a capture
// it takes meanwhile still comes down the line. Until then the pump, while
// acquisition is stopped, reads whatever arrives and drops it, so it never
// greets the next Start as the answer to another command; the screen says
// what is awaited; and a Normal read that gets nothing is the instrument's
// being busy, not a lost line.
#include "mainwindow/OrvelFrame.h"

#include <chrono>

#include "device/ByteLine.h"
#include "device/Protocol.h"
#include "dsp/Decoding.h"

namespace {

std::int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A whole capture: the length field and the samples.
constexpr std::size_t kCaptureBytes = 2 + qv::kBlockBytes;

}  // namespace

bool OrvelFrame::LateCapturePossible() const {
    const std::int64_t until = m_lateCaptureUntil.load();
    return until != 0 && SteadyNow() < until;
}

void OrvelFrame::ExpectLateCapture() {
    const std::int64_t armedAt = m_singleArmedAt.load();
    if (armedAt == 0) return;
    const std::int64_t until = armedAt + std::int64_t{m_singleArmedSeconds.load()} * 1000000000;
    if (SteadyNow() >= until) return;  // the instrument has given up already
    m_lateBytesDropped = 0;
    m_lateCaptureUntil = until;
    m_deviceStatusText->SetLabel(_("Waiting for the single capture"));
    RequestRender();  // the screen says so
}

void OrvelFrame::DiscardLateCapture() {
    if (m_lateCaptureUntil.load() == 0) return;
    if (!LateCapturePossible()) {
        EndLateCapture();
        return;
    }
    const qv::PortLease lease = qv::PortLease::Try(m_portOwnership);
    if (!lease || !m_portHandle) return;
    m_lateBytesDropped += qv::DiscardStaleInput(*m_portHandle);
    if (m_lateBytesDropped.load() >= kCaptureBytes) EndLateCapture();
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
