// Horizontal zoom and position of live blocks (running, Single, stopped):
// the wheel over the time axis zooms around the pointer, "+" and "-" around
// the screen's middle, "0" goes back to the time base's own scale, and
// Shift with the arrow keys moves a zoomed window; a drag across the
// zoomed traces or the POS marker moves it too (screen/ScreenMouse.h). The
// arithmetic is toolkit-free (screen/TimeZoom.h); a played-back log keeps
// its paging.
#include "mainwindow/OrvelFrame.h"
#include "screen/TimeZoom.h"

void OrvelFrame::ZoomWithWheel(wxMouseEvent& event) {
    const int x = ScreenUnitsX(event.GetX()), y = ScreenUnitsY(event.GetY());
    if (!m_mouse.zoomable || !qv::OverTimeAxis(x, y)) {
        event.Skip();
        return;
    }
    // Whole notches; up (away from the user) zooms in.
    m_wheelRotation += event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? -event.GetWheelRotation()
                                                                        : event.GetWheelRotation();
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    bool changed = false;
    while (m_wheelRotation >= delta) {
        m_wheelRotation -= delta;
        changed |= qv::ZoomScreen(m_mouse, true, x);
    }
    while (m_wheelRotation <= -delta) {
        m_wheelRotation += delta;
        changed |= qv::ZoomScreen(m_mouse, false, x);
    }
    if (changed) RenderScreen();
}

bool OrvelFrame::ZoomKey(int key, int modifiers) {
    if (m_isPlayingBack || m_mouse.isDragging) return false;
    constexpr int kMiddle = 260;
    if (modifiers == wxMOD_SHIFT && (key == WXK_LEFT || key == WXK_RIGHT || key == WXK_NUMPAD_LEFT ||
                                     key == WXK_NUMPAD_RIGHT)) {
        const bool left = key == WXK_LEFT || key == WXK_NUMPAD_LEFT;
        if (qv::PanScreen(m_mouse, left ? -1 : 1)) RenderScreen();
        return m_mouse.zoomed;
    }
    // "+" comes with Shift on most layouts.
    if (modifiers != wxMOD_NONE && modifiers != wxMOD_SHIFT) return false;
    bool changed = false;
    if (key == '+' || key == '=' || key == WXK_NUMPAD_ADD)
        changed = qv::ZoomScreen(m_mouse, true, kMiddle);
    else if (key == '-' || key == WXK_NUMPAD_SUBTRACT)
        changed = qv::ZoomScreen(m_mouse, false, kMiddle);
    else if ((key == '0' || key == WXK_NUMPAD0) && modifiers == wxMOD_NONE)
        changed = qv::UnzoomScreen(m_mouse);
    else
        return false;
    if (changed) RenderScreen();
    return true;
}
