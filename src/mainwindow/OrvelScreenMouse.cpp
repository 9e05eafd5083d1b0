// Mouse handlers of the screen panel, in screen units whatever the screen's
// scale: the screen's drag arithmetic acts on
// the window's mouse state (m_mouse) and on the front panel's trigger
// (m_panel), where they are kept. A drag asks for a render at each move; the
// redraw thread draws at most one per display frame.
#include "mainwindow/OrvelFrame.h"
#include "screen/ScreenMouse.h"

qv::MouseTrigger OrvelFrame::DraggedTrigger() {
    qv::MouseTrigger trigger{m_panel.trigger};
    const auto controls = Channels();
    for (int c = 0; c < qv::kChannelCount; ++c) trigger.inverted[c] = controls[c].invert->GetValue();
    return trigger;
}

void OrvelFrame::OnScreenLeftDown(wxMouseEvent& event) {
    qv::ScreenLeftDown(m_mouse, DraggedTrigger(), ScreenUnitsX(event.GetX()), ScreenUnitsY(event.GetY()));
    PublishPanelState();
    RequestRender();
    event.Skip();  // the panel still takes the focus
}

void OrvelFrame::OnScreenMotion(wxMouseEvent& event) {
    if (!m_mouse.isDragging) return;
    qv::ScreenMotion(m_mouse, DraggedTrigger(), ScreenUnitsX(event.GetX()), ScreenUnitsY(event.GetY()));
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
    const bool triggerReleased = qv::ScreenLeftUp(m_mouse, DraggedTrigger(), ScreenUnitsX(event.GetX()), ScreenUnitsY(event.GetY()));
    PublishPanelState();
    RequestRender();
    // Published first, so the cycle that sends the new level finds it.
    if (triggerReleased) m_session.SettingsChanged() = true;
}

void OrvelFrame::OnScreenEnter(wxMouseEvent&) { SetCursor(wxCursor(wxCURSOR_HAND)); }

void OrvelFrame::OnScreenLeave(wxMouseEvent&) { SetCursor(wxCursor(wxCURSOR_ARROW)); }
