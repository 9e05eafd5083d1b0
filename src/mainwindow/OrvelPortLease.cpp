// The GUI thread's way to the serial port: a lease waited for with the event
// loop kept alive, so the window paints and answers while a cycle ends.
#include "mainwindow/OrvelFrame.h"

void OrvelFrame::KeepGuiAlive() {
    // Yields only when not already inside a yield: a nested one is refused
    // by the toolkit, and what is waited for needs no events.
    if (wxTheApp) wxTheApp->Yield(true);
}

qv::PortLease OrvelFrame::WaitForPort(const qv::PortWait& plan, PortWaitEnd end) {
    // A close that comes meanwhile is only noted; the window stays until the
    // wait has returned (and the lease with it gone).
    NestedLoop loop(*this);
    const bool endsOnClose = end == PortWaitEnd::OnClose;
    return m_session.WaitForPort(plan, [this, endsOnClose] {
        if (endsOnClose && CloseRequested()) return false;
        KeepGuiAlive();
        return !(endsOnClose && CloseRequested());
    });
}
