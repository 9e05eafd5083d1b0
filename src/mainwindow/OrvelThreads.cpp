// The redraw thread, the session's pump beside it, and the hand-off to the
// GUI thread.
#include "mainwindow/OrvelFrame.h"

#include <algorithm>
#include <chrono>

#include "device/ByteLine.h"

namespace {

// The display's pace: renders never come closer together than this.
constexpr std::chrono::microseconds kRenderFrameTime{1000000 / kMaxRendersPerSecond};

}  // namespace

// The redraw thread is joinable, not detached: the frame stops and joins
// it, and the session's pump, before any of its state is released.
RedrawPacer::RedrawPacer(OrvelFrame* frame) : wxThread(wxTHREAD_JOINABLE), m_frame(frame) {}

wxThread::ExitCode RedrawPacer::Entry() {
    OrvelFrame* f = m_frame;
    using Clock = std::chrono::steady_clock;
    // Renders follow the data and the controls: one as soon as something has
    // been published or changed, never closer together than one display
    // frame, and one a second with nothing new.
    const auto frameTime = kRenderFrameTime;
    Clock::time_point last = Clock::now() - frameTime;
    while (!f->ThreadsStopping()) {
        f->WaitForRenderRequest(1000);
        // A control's change may have been drawn on the GUI thread meanwhile.
        last = std::max(last, Clock::time_point(Clock::duration(f->m_lastRenderTicks.load())));
        const auto due = last + frameTime;
        const auto now = Clock::now();
        if (due > now) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
            if (!f->SleepUnlessStopping(static_cast<int>(wait) + 1)) break;
        }
        last = Clock::now();
        f->RequestRenderAndWait();
    }
    return nullptr;
}

void OrvelFrame::PostToGui(std::function<void()> fn) {
    CallAfter(std::move(fn));
}

bool OrvelFrame::SleepUnlessStopping(int ms) {
    std::unique_lock<std::mutex> lock(m_threadMutex);
    return !m_threadWake.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return m_stopThreads.load(); });
}

void OrvelFrame::RequestRender() {
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_renderWanted = true;
    }
    m_threadWake.notify_all();
}

void OrvelFrame::WaitForRenderRequest(int ms) {
    std::unique_lock<std::mutex> lock(m_threadMutex);
    m_threadWake.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return m_renderWanted || m_stopThreads.load(); });
    // Cleared before the render takes its snapshot: a request made while it
    // draws asks for the next one.
    m_renderWanted = false;
}

void OrvelFrame::RequestRenderAndWait() {
    // Only one render request is ever queued: a second one would pile up
    // behind the first and starve the event loop.
    const unsigned before = m_renderCount.load();
    if (!m_renderPending.exchange(true)) {
        PostToGui([this] {
            // This thread waits for the render it asked for, so no request
            // can come in while it is drawn.
            m_renderPending = false;
            RenderCounted();
        });
    }
    std::unique_lock<std::mutex> lock(m_threadMutex);
    m_threadWake.wait(lock, [&] { return m_stopThreads.load() || m_renderCount.load() != before; });
}

void OrvelFrame::RenderCounted() {
    // Counted even while the threads stop: the redraw thread may be waiting
    // for this count.
    if (!m_stopThreads) RenderScreen();
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_renderCount++;
    }
    m_lastRenderTicks = std::chrono::steady_clock::now().time_since_epoch().count();
    m_threadWake.notify_all();
}

void OrvelFrame::RenderControlChange() {
    // Drawn here rather than through the redraw thread: its render is a
    // posted call, which the event loop serves only when nothing else is
    // waiting, so a click could wait behind the loop's other work.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point last{Clock::duration(m_lastRenderTicks.load())};
    const auto since = Clock::now() - last;
    if (since >= kRenderFrameTime) {
        m_controlRenderTimer.Stop();
        RenderCounted();
        return;
    }
    if (m_controlRenderTimer.IsRunning()) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(kRenderFrameTime - since).count();
    m_controlRenderTimer.StartOnce(static_cast<int>(left) + 1);
}

bool OrvelFrame::TryBefore(wxEvent& event) {
    // Every button, toggle and choice of the front panel may change the
    // picture; the render comes after the handler, which runs now.
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_BUTTON || type == wxEVT_TOGGLEBUTTON || type == wxEVT_CHOICE) RequestRender();
    return wxFrame::TryBefore(event);
}

void OrvelFrame::StopThreads() {
    m_portWatch.reset();
    // A log being loaded has a thread of its own too.
    AbandonLogLoad();
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_stopThreads = true;
    }
    m_threadWake.notify_all();
    m_session.StopPump();
    JoinThread(m_redrawPacer);
}

template <typename Thread>
void OrvelFrame::JoinThread(Thread*& thread) {
    if (!thread) return;
    // It may wait for a render: the wake ends that wait.
    while (thread->IsRunning()) {
        m_threadWake.notify_all();
        wxMilliSleep(5);
    }
    thread->Wait();
    delete thread;
    thread = nullptr;
}
