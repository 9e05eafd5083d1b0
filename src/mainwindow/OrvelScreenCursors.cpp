// The measurement cursors keep their place in volts and seconds: a new
// V/div or time base moves them to where they read what they read before
// (toolkit-free: screen/CursorReadings.h). A settings file or a log that
// sets the scales brings its own cursor places and is left alone.
#include "mainwindow/OrvelFrame.h"

void OrvelFrame::KeepCursorsInPlace() {
    if (!m_cursorScalesKnown) return;
    const qv::CursorScales now = qv::CursorScalesOf(TakeScreenSnapshot());
    const qv::CursorPlaces before{m_mouse.cursorX1, m_mouse.cursorX2, m_mouse.cursorY1, m_mouse.cursorY2};
    const qv::CursorPlaces kept = qv::KeepCursorsInPlace(before, m_cursorScales, now);
    m_mouse.cursorX1 = kept.x1;
    m_mouse.cursorX2 = kept.x2;
    m_mouse.cursorY1 = kept.y1;
    m_mouse.cursorY2 = kept.y2;
    m_cursorScales = now;
}
