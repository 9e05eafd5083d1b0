// A single capture cut short by Stop on timed firmware. The session stops
// reading at once, but such an instrument cannot be told to stop waiting:
// it goes on looking for its trigger until its own time-out, and a capture
// it takes meanwhile still comes down the line, ahead of the answer to
// anything sent since. Until it has come (or can no longer come) the pump,
// while acquisition is stopped, reads it away; after Start every exchange
// reads a block that comes first away before its own answer, and no
// capture is asked for until the instrument has answered; and a read that
// gets nothing is the instrument's being busy, not a lost line.
#include <chrono>

#include "device/LateCapture.h"
#include "session/Session.h"

namespace qv {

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

bool Session::LateCapturePossible() const {
    const std::int64_t until = m_lateCaptureUntil.load();
    return until != 0 && SteadyNow() < until;
}

bool Session::LateCaptureAwaited() {
    if (m_lateCaptureUntil.load() == 0) return false;
    if (LateCapturePossible()) return true;
    EndLateCapture();
    return false;
}

bool Session::ExpectLateCapture() {
    const std::int64_t armedAt = m_singleArmedAt.load();
    if (armedAt == 0) return false;
    const std::int64_t until = armedAt + std::int64_t{m_singleArmedSeconds.load()} * 1000000000 + kLateCaptureMarginNs;
    if (SteadyNow() >= until) return false;  // the instrument has given up already
    m_lateCaptureUntil = until;
    m_listener.RenderWanted();  // the screen says so
    return true;
}

void Session::DropLateCaptureHeld() {
    if (!m_line || !LateCaptureAwaited()) return;
    if (DropLateInput(*m_line).blockDropped) EndLateCapture();
}

void Session::EndLateCapture() {
    if (m_lateCaptureUntil.exchange(0) == 0) return;
    m_listener.RenderWanted();
    m_listener.LateCaptureEnded();
}

}  // namespace qv
