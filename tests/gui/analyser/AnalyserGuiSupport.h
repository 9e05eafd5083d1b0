#pragma once
// Helpers of the analyser's GUI tests: logs made through the simulator
// (quarvix-sim-log), the analyser's window in a fresh folder with its own
// recent-files file, synthetic wheel, mouse and key events, and pictures of
// the screen kept where QV_SHOT_DIR says.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/window.h>

#include <cstdlib>
#include <string>

#include "analyserwindow/AnalyserCanvas.h"
#include "analyserwindow/AnalyserFrame.h"
#include "gui/harness/GuiHarness.h"

namespace qvtest {

// Writes a stream log through the simulator on a made-up clock; false when
// the generator failed.
inline bool MakeSimLog(const std::string& path, const std::string& options) {
    const std::string cmd = std::string(QV_SIM_LOG_PATH) + " '" + path + "' " + options;
    return std::system(cmd.c_str()) == 0;
}

inline void Wheel(AnalyserCanvas* canvas, int x, int notches, bool shift = false) {
    wxMouseEvent e(wxEVT_MOUSEWHEEL);
    e.SetEventObject(canvas);
    e.m_x = x;
    e.m_y = canvas->GetClientSize().y / 2;
    e.m_wheelRotation = 120 * notches;
    e.m_wheelDelta = 120;
    e.m_shiftDown = shift;
    canvas->GetEventHandler()->ProcessEvent(e);
}

inline void Mouse(AnalyserCanvas* canvas, wxEventType type, int x, int y, bool leftDown = false,
                  bool shift = false) {
    wxMouseEvent e(type);
    e.SetEventObject(canvas);
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = leftDown;
    e.m_shiftDown = shift;
    canvas->GetEventHandler()->ProcessEvent(e);
}

inline void Key(AnalyserCanvas* canvas, int code) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.SetEventObject(canvas);
    e.m_keyCode = code;
    canvas->GetEventHandler()->ProcessEvent(e);
}

// The plot's picture x of a sample.
inline int XOfSample(AnalyserCanvas* canvas, double sample) {
    return qv::PlotLayout::kLeft + static_cast<int>(canvas->Window().PixelOf(sample) + 0.5);
}

// A picture of the whole display (the analyser's window as a user sees it)
// into QV_SHOT_DIR/name.png, when that folder is given.
inline void Screenshot(const std::string& name) {
    const char* dir = std::getenv("QV_SHOT_DIR");
    if (!dir || !*dir) return;
    PumpFor(150);
    const std::string cmd = "import -window root '" + std::string(dir) + "/" + name + ".png' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "screenshot %s not taken\n", name.c_str());
}

}  // namespace qvtest
