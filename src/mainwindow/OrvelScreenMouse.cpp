// Mouse handlers of the screen panel: they copy the positions, flags and hit
// rectangles out of the window, let the screen's drag arithmetic act on
// them, and copy them back. A drag asks for a render at each move; the
// redraw thread draws at most one per display frame.
#include "mainwindow/OrvelFrame.h"
#include "screen/ScreenMouse.h"

void OrvelFrame::OnScreenLeftDown(wxMouseEvent& event) {
    qv::ScreenMouseState st = ReadScreenMouseState();
    qv::ScreenLeftDown(st, event.GetX(), event.GetY());
    WriteScreenMouseState(st);
    PublishPanelState();
    RequestRender();
    event.Skip();  // the panel still takes the focus
}

void OrvelFrame::OnScreenMotion(wxMouseEvent& event) {
    if (!m_isDragging) return;
    qv::ScreenMouseState st = ReadScreenMouseState();
    qv::ScreenMotion(st, event.GetX(), event.GetY());
    WriteScreenMouseState(st);
    PublishPanelState();
    RequestRender();
}

void OrvelFrame::OnScreenLeftUp(wxMouseEvent& event) {
    // The toolkit hands the panel a release even when the button comes up
    // outside it (it grabbed the pointer at the press). Such a release is
    // not one on the screen: the drag stays alive until the next release on
    // the panel, as the screen's handles expect.
    const wxSize size = m_screenPanel->GetClientSize();
    if (event.GetX() < 0 || event.GetY() < 0 || event.GetX() >= size.x || event.GetY() >= size.y) return;
    qv::ScreenMouseState st = ReadScreenMouseState();
    const bool triggerReleased = qv::ScreenLeftUp(st, event.GetX(), event.GetY());
    WriteScreenMouseState(st);
    PublishPanelState();
    RequestRender();
    // Published first, so the cycle that sends the new level finds it.
    if (triggerReleased) m_session.SettingsChanged() = true;
}

void OrvelFrame::OnScreenEnter(wxMouseEvent&) { SetCursor(wxCursor(wxCURSOR_HAND)); }

void OrvelFrame::OnScreenLeave(wxMouseEvent&) { SetCursor(wxCursor(wxCURSOR_ARROW)); }
