// The scope screen of the main window: every render takes a snapshot of the
// controls and members, draws it into the picture in memory, copies that
// into the back buffer and shows the finished picture on the screen panel in
// one copy.
#include <wx/dcclient.h>

#include <algorithm>

#include "mainwindow/OrvelFrame.h"
#include "recording/LogPlayback.h"
#include "mainwindow/OrvelScreenPixels.h"
#include "screen/Graticule.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenTables.h"

namespace {

constexpr int kBufferWidth = 600;
constexpr int kBufferHeight = 400;

}  // namespace

// The back buffer is selected into m_screenDC for the life of the window.
bool OrvelFrame::PrepareBackBuffer() {
    if (!m_screenBitmap || !m_screenBitmap->IsOk()) {
        delete m_screenBitmap;
        m_screenBitmap = new wxBitmap(kBufferWidth, kBufferHeight);
    }
    if (!m_screenBitmap->IsOk()) return false;
    if (!m_screenPaintConnected) {
        // The panel is painted only from the buffer: no erase in between.
        m_screenPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        m_screenPanel->Connect(wxEVT_PAINT, wxPaintEventHandler(OrvelFrame::OnScreenPaint), nullptr, this);
        m_screenPaintConnected = true;
    }
    if (!m_screenDC.IsOk() || !m_screenDC.GetSelectedBitmap().IsSameAs(*m_screenBitmap))
        m_screenDC.SelectObject(*m_screenBitmap);
    return m_screenDC.IsOk();
}

// One plain copy of the whole buffer to the panel's origin.
void OrvelFrame::ShowBackBuffer() {
    if (!m_screenPanel) return;
    wxClientDC panel(m_screenPanel);
    panel.Blit(0, 0, kBufferWidth, kBufferHeight, &m_screenDC, 0, 0, wxCOPY, false);
}

void OrvelFrame::OnScreenPaint(wxPaintEvent&) {
    wxPaintDC panel(m_screenPanel);
    // Renders run on this thread too, so the buffer holds a whole picture.
    if (m_screenBitmap && m_screenBitmap->IsOk() && m_screenDC.IsOk())
        panel.Blit(0, 0, kBufferWidth, kBufferHeight, &m_screenDC, 0, 0, wxCOPY, false);
}

void OrvelFrame::DrawGraticule(bool blitNow) {
    // The toolkit may be touched only on the GUI thread.
    if (!wxIsMainThread() || !PrepareBackBuffer()) return;
    const wxColour grey = wxTheColourDatabase->Find("GREY");
    qv::PaintGraticule(m_screenPixels->Surface(), grey.IsOk() ? qv::Rgb{grey.Red(), grey.Green(), grey.Blue()}
                                                             : qv::NamedColours{}.grey);
    m_screenPixels->CopyTo(m_screenDC);
    if (blitNow) ShowBackBuffer();
}

double OrvelFrame::GetVoltsPerDiv(int channel) {
    return qv::VoltsPerDiv(Channels()[channel == 1 ? 1 : 0].voltsChoice->GetSelection());
}

void OrvelFrame::RenderScreen() {
    if (!wxIsMainThread() || !PrepareBackBuffer()) return;

    const qv::ScreenSnapshot snapshot = TakeScreenSnapshot();
    const qv::RenderResult result = qv::RenderScope(snapshot, m_screenPixels->Surface());
    m_screenPixels->CopyTo(m_screenDC);

    m_mouse.screenPairs = result.screenPairs;
    // Paging past either end of a log leaves the window at that end, so the
    // opposite arrow moves it again at once; the POS marker moves to where
    // the window is, unless the user is dragging it.
    if (m_isPlayingBack) {
        m_mouse.hOffsetFine = result.hOffsetFine;
        if (!m_mouse.hOffsetGrabbed) m_mouse.hOffset = result.hOffset;
    }
    // The math trace is the window's own (GUI thread only).
    std::copy(result.mathData.begin(), result.mathData.end(), std::begin(m_mathData));
    StoreHitRects(result.rects);

    ShowBackBuffer();
    SavePendingSnapshot();

    // A finished playback's arrays are let go by the first render after it.
    if (!m_isPlayingBack) {
        m_playback.reset();
    }
}
