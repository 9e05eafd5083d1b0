// Paging a played-back log from the keyboard and the mouse wheel: the arrow
// keys and the wheel move by a page-arrow step, Page Up and Page Down by a
// screen, Home and End to the log's ends. Outside playback the keys go on to
// whatever else wants them, and the wheel over the time axis zooms a live
// block (OrvelScreenZoom.cpp).
#include "mainwindow/OrvelFrame.h"

#include "screen/PlaybackNavigation.h"

namespace {

bool MoveForKey(int keyCode, qv::PlaybackMove& move) {
    switch (keyCode) {
        case WXK_LEFT: case WXK_NUMPAD_LEFT: move = qv::PlaybackMove::PageBack; return true;
        case WXK_RIGHT: case WXK_NUMPAD_RIGHT: move = qv::PlaybackMove::PageForward; return true;
        case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: move = qv::PlaybackMove::ScreenBack; return true;
        case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: move = qv::PlaybackMove::ScreenForward; return true;
        case WXK_HOME: case WXK_NUMPAD_HOME: move = qv::PlaybackMove::ToStart; return true;
        case WXK_END: case WXK_NUMPAD_END: move = qv::PlaybackMove::ToEnd; return true;
        default: return false;
    }
}

}  // namespace

void OrvelFrame::MovePlayback(qv::PlaybackMove move) {
    qv::ApplyPlaybackMove(move, m_mouse.screenPairs, m_mouse.hOffset, m_mouse.hOffsetFine);
    PublishPanelState();
    // Shown at once: the render also brings the POS marker and the bar to
    // where the window now is.
    RenderScreen();
}

void OrvelFrame::OnPlaybackKey(wxKeyEvent& event) {
    qv::PlaybackMove move{};
    // Keys with Ctrl or Alt are shortcuts of their own.
    if (!m_isPlayingBack || m_mouse.isDragging || event.HasAnyModifiers() || !MoveForKey(event.GetKeyCode(), move)) {
        event.Skip();
        return;
    }
    MovePlayback(move);
}

void OrvelFrame::OnScreenWheel(wxMouseEvent& event) {
    if (!m_isPlayingBack && !m_mouse.isDragging) {
        ZoomWithWheel(event);
        return;
    }
    if (!m_isPlayingBack || m_mouse.isDragging) {
        event.Skip();
        return;
    }
    // Whole notches; a fine-grained wheel adds up until it makes one. Up
    // (and a tilt to the left) goes back in the log.
    const int rotation = event.GetWheelRotation();
    m_wheelRotation += event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? -rotation : rotation;
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    while (m_wheelRotation >= delta) {
        m_wheelRotation -= delta;
        MovePlayback(qv::PlaybackMove::PageBack);
    }
    while (m_wheelRotation <= -delta) {
        m_wheelRotation += delta;
        MovePlayback(qv::PlaybackMove::PageForward);
    }
}
