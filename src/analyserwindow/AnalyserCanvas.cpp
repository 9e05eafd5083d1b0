/*
 * Keeps one scene (log, view window, cursors and size) that both the paint handler and Picture
 * draw. The wheel, drags and keys move the view window and end in ViewChanged, which repaints and
 * tells the owner; cursor changes repaint and report through their own callback. The scene is
 * fitted to the client area before each drawing, so the view's width agrees with the plot's.
 */
#include "analyserwindow/AnalyserCanvas.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

#include "analyser/AnalysedLog.h"
#include "mainwindow/OrvelWxSurface.h"

namespace {

constexpr int kDragThreshold = 4;     // pixels before a press becomes a drag
constexpr double kWheelStep = 1.25;   // zoom factor of one wheel notch
constexpr double kKeyZoom = 2.0;
constexpr double kKeyPanShare = 0.1;  // of the plot width

}  // namespace

// wxWANTS_CHARS lets the arrow keys reach OnKeyDown instead of moving the focus, and a resize
// repaints everything because the layout depends on the full size.
AnalyserCanvas::AnalyserCanvas(wxWindow* parent)
    // Sizes in device-independent pixels: twice the numbers on a Windows
    // display at 200 % (the program is DPI aware), the same under GTK.
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent->FromDIP(wxSize(700, 480)),
              wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
    // wxAutoBufferedPaintDC requires this style; it also stops the background being erased before
    // each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetName("analyserCanvas");
    Bind(wxEVT_PAINT, &AnalyserCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &AnalyserCanvas::OnSize, this);
    Bind(wxEVT_MOUSEWHEEL, &AnalyserCanvas::OnWheel, this);
    Bind(wxEVT_LEFT_DOWN, &AnalyserCanvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &AnalyserCanvas::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &AnalyserCanvas::OnRightDown, this);
    Bind(wxEVT_MOTION, &AnalyserCanvas::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &AnalyserCanvas::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &AnalyserCanvas::OnKeyDown, this);
}

qv::PlotLayout AnalyserCanvas::Layout() const {
    qv::PlotLayout layout;
    const wxSize size = GetClientSize();
    layout.width = size.x;
    layout.height = size.y;
    return layout;
}

void AnalyserCanvas::FitToSize() {
    const wxSize size = GetClientSize();
    m_scene.width = size.x;
    m_scene.height = size.y;
    m_scene.window.SetWidth(Layout().PlotWidth());
}

// The cursors are sample positions in the old log, so they are dropped, and a null log gives a
// view of 0 samples. Both callbacks run before this returns, while the owner may still hold its
// previous log.
void AnalyserCanvas::SetLog(const qv::AnalysedLog* log, const qv::MinMaxSummary* ch1, const qv::MinMaxSummary* ch2) {
    m_scene.log = log;
    m_scene.summary[0] = ch1;
    m_scene.summary[1] = ch2;
    m_scene.cursors = {};
    FitToSize();
    m_scene.window.Reset(log ? log->Count() : 0, Layout().PlotWidth());
    ViewChanged();
    if (onCursorsChanged) onCursorsChanged();
}

void AnalyserCanvas::SetCursors(const qv::CursorPair& cursors) {
    m_scene.cursors = cursors;
    Refresh();
    if (onCursorsChanged) onCursorsChanged();
}

// Reports even when the view window's limits left the move without effect.
void AnalyserCanvas::ViewChanged() {
    Refresh();
    if (onViewChanged) onViewChanged();
}

void AnalyserCanvas::ZoomIn() {
    m_scene.window.ZoomAt(m_scene.window.Width() / 2.0, kKeyZoom);
    ViewChanged();
}

void AnalyserCanvas::ZoomOut() {
    m_scene.window.ZoomAt(m_scene.window.Width() / 2.0, 1.0 / kKeyZoom);
    ViewChanged();
}

void AnalyserCanvas::ShowAll() {
    m_scene.window.ShowAll();
    ViewChanged();
}

void AnalyserCanvas::ShowRange(double begin, double end) {
    qv::ViewWindow& w = m_scene.window;
    // Written this way round so that a NaN end is turned away along with an empty or reversed
    // range.
    if (!(end > begin)) return;
    // The factor is the span shown now over the span wanted: 600 columns at 10 samples each show
    // 6000, so a range of 1500 zooms by 4 to 2.5 samples a column. The pixel zoomed about does not
    // matter, as CentreOn then sets the position.
    w.ZoomAt(0, w.SamplesPerPixel() * w.Width() / (end - begin));
    w.CentreOn((begin + end) / 2);
    ViewChanged();
}

void AnalyserCanvas::Pan(double pixels) {
    m_scene.window.PanPixels(pixels);
    ViewChanged();
}

wxBitmap AnalyserCanvas::Picture() {
    FitToSize();
    // A bitmap needs at least one pixel each way, even while the canvas has no size yet.
    const wxSize size(std::max(m_scene.width, 1), std::max(m_scene.height, 1));
    wxBitmap bitmap(size, 24);
    {
        // The block ends the device context before the bitmap is returned, since a bitmap should
        // not be used while still selected into one.
        wxMemoryDC dc(bitmap);
        qv::WxDrawSurface surface(dc);
        qv::DrawAnalyserPlot(surface, m_scene);
    }
    return bitmap;
}

void AnalyserCanvas::OnPaint(wxPaintEvent&) {
    FitToSize();
    wxAutoBufferedPaintDC dc(this);
    qv::WxDrawSurface surface(dc);
    qv::DrawAnalyserPlot(surface, m_scene);
}

void AnalyserCanvas::OnSize(wxSizeEvent& event) {
    FitToSize();
    Refresh();
    event.Skip();
}

void AnalyserCanvas::OnWheel(wxMouseEvent& event) {
    // Keeps the division below from meeting a zero delta.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    // Fine-grained wheels send parts of a notch. The power makes them add up: two halves zoom by
    // 1.25 in all, and one notch back by 0.8 undoes it.
    const double notches = static_cast<double>(event.GetWheelRotation()) / delta;
    if (event.ShiftDown() || event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        m_scene.window.PanPixels(notches * kKeyPanShare * m_scene.window.Width());
    } else {
        m_scene.window.ZoomAt(Layout().Column(event.GetX()), std::pow(kWheelStep, notches));
    }
    ViewChanged();
}

// Only notes the press: whether it is a click or a drag is settled by OnMotion and OnLeftUp. The
// capture keeps those events coming when the pointer leaves the canvas.
void AnalyserCanvas::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    m_pressed = true;
    m_dragging = false;
    m_pressAt = event.GetPosition();
    m_lastX = event.GetX();
    if (!HasCapture()) CaptureMouse();
}

void AnalyserCanvas::OnMotion(wxMouseEvent& event) {
    if (!m_pressed || !event.LeftIsDown()) return;
    // A move of 3 pixels on both axes is still a click; 4 on either one starts the drag. m_lastX
    // stays at the press until then, so the first pan makes up the whole distance and the picture
    // does not lag behind the pointer.
    if (!m_dragging && std::abs(event.GetX() - m_pressAt.x) < kDragThreshold &&
        std::abs(event.GetY() - m_pressAt.y) < kDragThreshold)
        return;
    m_dragging = true;
    m_scene.window.PanPixels(event.GetX() - m_lastX);
    m_lastX = event.GetX();
    ViewChanged();
}

void AnalyserCanvas::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    // Read before the flags are cleared; a release without a press here places no cursor.
    const bool click = m_pressed && !m_dragging;
    m_pressed = false;
    m_dragging = false;
    if (click) PlaceCursor(event.ShiftDown() ? 2 : 1, event.GetX());
}

void AnalyserCanvas::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    PlaceCursor(2, event.GetX());
}

// The release may never arrive once the capture is gone, so the press is forgotten and no cursor
// is placed. The toolkit expects a window that captures the mouse to handle this event.
void AnalyserCanvas::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_pressed = false;
    m_dragging = false;
}

void AnalyserCanvas::PlaceCursor(int which, int x) {
    // With at least one pair in the log, Count() - 1 below cannot wrap.
    if (!m_scene.log || m_scene.log->Empty()) return;
    const double column = Layout().Column(x);
    if (column < 0 || column > m_scene.window.Width()) return;
    // The sample nearest the pointer; in a column of many samples, its first.
    const double at = m_scene.window.SamplesPerPixel() >= 1 ? std::floor(m_scene.window.SampleAt(column))
                                                            : std::round(m_scene.window.SampleAt(column));
    // Raised to 0 before the cast, as a negative double has no defined unsigned value. A click
    // past the last sample takes the last one.
    const std::size_t sample = std::min(static_cast<std::size_t>(std::max(at, 0.0)), m_scene.log->Count() - 1);
    if (which == 1)
        m_scene.cursors.x1 = sample;
    else
        m_scene.cursors.x2 = sample;
    Refresh();
    if (onCursorsChanged) onCursorsChanged();
}

void AnalyserCanvas::OnKeyDown(wxKeyEvent& event) {
    qv::ViewWindow& w = m_scene.window;
    switch (event.GetKeyCode()) {
        case WXK_LEFT:
            // Positive pixels move the picture right, so Left and Page Up go back to earlier
            // samples.
            w.PanPixels(kKeyPanShare * w.Width());
            break;
        case WXK_RIGHT:
            w.PanPixels(-kKeyPanShare * w.Width());
            break;
        case WXK_PAGEUP:
            w.PanPixels(w.Width());
            break;
        case WXK_PAGEDOWN:
            w.PanPixels(-w.Width());
            break;
        case WXK_HOME:
            w.ShowStart();
            break;
        case WXK_END:
            w.ShowEnd();
            break;
        case WXK_UP:
        case '+':
        // Key-down codes ignore Shift, so on a US layout the plus key arrives as '='.
        case '=':
        case WXK_NUMPAD_ADD:
            w.ZoomAt(w.Width() / 2.0, kKeyZoom);
            break;
        case WXK_DOWN:
        case '-':
        case WXK_NUMPAD_SUBTRACT:
            w.ZoomAt(w.Width() / 2.0, 1.0 / kKeyZoom);
            break;
        case '0':
        case WXK_NUMPAD0:
            w.ShowAll();
            break;
        default:
            // Other keys go on to the toolkit's handling, and the return keeps them from being
            // reported as a view change.
            event.Skip();
            return;
    }
    ViewChanged();
}
