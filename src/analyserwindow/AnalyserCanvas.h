#pragma once
// The analyser's plot window: paints the scene through the drawing surface
// into a back buffer, and turns the wheel, drags, clicks and keys into moves
// of the view window and the cursors.
//
//   wheel            zoom about the pointer (with Shift: pan)
//   left drag        pan
//   left click       X1 at the sample under the pointer
//   right click      X2 (also Shift + left click)
//   Left / Right     pan a tenth of the plot; Page Up / Page Down a whole plot
//   Home / End       the start / the end of the log
//   + or Up, - or Down   zoom in / out about the centre
//   0                the whole log
#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>

#include "analyser/PlotDrawing.h"

class AnalyserCanvas : public wxPanel {
public:
    explicit AnalyserCanvas(wxWindow* parent);

    // Nothing, or a log with one summary per channel; all outlive the canvas
    // or the next call.
    void SetLog(const qv::AnalysedLog* log, const qv::MinMaxSummary* ch1, const qv::MinMaxSummary* ch2);

    const qv::ViewWindow& Window() const { return m_scene.window; }
    const qv::CursorPair& Cursors() const { return m_scene.cursors; }
    void SetCursors(const qv::CursorPair& cursors);

    void ZoomIn();
    void ZoomOut();
    void ShowAll();
    // Zooms so that samples [begin, end) fill the plot (as far as the finest
    // scale allows), centred on them.
    void ShowRange(double begin, double end);
    void Pan(double pixels);

    // The view as a picture of the canvas's size.
    wxBitmap Picture();

    // Called after every change of the view or the cursors.
    std::function<void()> onCursorsChanged;
    std::function<void()> onViewChanged;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    void FitToSize();
    void PlaceCursor(int which, int x);
    void ViewChanged();
    qv::PlotLayout Layout() const;

    qv::AnalyserScene m_scene;
    bool m_pressed = false;
    bool m_dragging = false;
    wxPoint m_pressAt;
    int m_lastX = 0;
};
