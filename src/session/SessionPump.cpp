// The session's pump: one thread that runs the acquisition cycles (or the
// stream slices of a recording), reads a late single capture away while
// stopped, and pauses after each pass. A settings change made in the pause
// goes out at once and ends the pause: the capture asked for right after it
// is taken at the new setting.
#include <algorithm>
#include <chrono>

#include "session/Session.h"

namespace qv {

Session::Session(SessionListener& listener) : m_listener(listener) {}

Session::~Session() {
    StopPump();
}

void Session::StartPump() {
    if (m_pump.joinable()) return;
    m_stopping = false;
    m_pump = std::thread([this] { PumpLoop(); });
}

void Session::StopPump() {
    {
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (!m_pump.joinable()) return;
    // A block read in progress waits for its ticks; running them out ends
    // it within one byte time-out.
    std::atomic<bool> joined{false};
    std::thread cutter([this, &joined] {
        while (!joined) {
            m_blockTicks = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    m_pump.join();
    joined = true;
    cutter.join();
}

bool Session::SleepUnlessStopping(int ms) {
    std::unique_lock<std::mutex> lock(m_waitMutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping.load(); });
}

void Session::PumpLoop() {
    while (!Stopping()) {
        PumpPass();
        // The pause comes after the work, however long the cycle took.
        PauseAfterCycle(100);
    }
}

void Session::PumpPass() {
    // An idle pump never takes the port: a command of the controller's own
    // that only tries for it (Start, a calibration step) would find it taken.
    if (!m_isRunning && !LateCaptureAwaited()) return;
    // What the pass does is decided holding the port. Whoever changes what
    // it depends on (a recording's start or stop, Stop, a search, a
    // calibration step) holds the port too, so a cycle can never go out
    // into a stream that began after the pass looked.
    const PortLease lease = PortLease::Try(m_portOwnership);
    if (!lease) return;
    if (!m_isRunning)
        DropLateCaptureHeld();
    else if (StreamRecording())
        StreamSliceHeld();
    else
        AcquisitionCycle();
}

void Session::PauseAfterCycle(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        // A change waiting when the cycle ends, or made since, goes out now;
        // the pause is then over and the next cycle asks for its capture.
        if (SendSettingsInPause()) return;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        // Only while cycles run is a change looked for; otherwise the pause
        // is one sleep, as an idle pump should be.
        const auto slice = AcquisitionCycleDue() ? std::min(left, std::chrono::milliseconds(kPauseWatchMs)) : left;
        if (!SleepUnlessStopping(static_cast<int>(slice.count()) + 1)) return;
    }
}

void Session::Publish(PanelState panel) {
    panel.firmwareVersion = m_firmwareVersion.load();
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        panel.zeroOffsets = m_zeroOffsets;
    }
    std::lock_guard<std::mutex> lock(m_panelMutex);
    m_panel = panel;
}

PanelState Session::Panel() const {
    std::lock_guard<std::mutex> lock(m_panelMutex);
    return m_panel;
}

BlockStore Session::CopyStore() const {
    std::lock_guard<std::mutex> lock(m_storeMutex);
    return m_store;
}

}  // namespace qv
