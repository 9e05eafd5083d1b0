// The session's pump: one thread that runs the acquisition cycles (or the
// stream slices of a recording), reads a late single capture away while
// stopped, and pauses after each pass. A settings change made in the pause
// goes out at once, so the capture asked for when it ends is taken at the
// new setting.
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

void Session::WakeWaits() {
    { std::lock_guard<std::mutex> lock(m_waitMutex); }
    m_wake.notify_all();
}

void Session::PumpLoop() {
    while (!Stopping()) {
        if (m_isRunning) {
            if (StreamRecording())
                ReadStreamSlice();
            else
                RunAcquisitionCycle();
        } else {
            DiscardLateCapture();
        }
        // The pause comes after the work, however long the cycle took.
        PauseAfterCycle(100);
    }
}

void Session::PauseAfterCycle(int ms) {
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
