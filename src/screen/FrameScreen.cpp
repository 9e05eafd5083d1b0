// The scope screen of the main window: every render takes a snapshot of the
// controls and members, draws it into the picture in memory, copies that
// into the back buffer and shows the finished picture on the screen panel in
// one copy.
#include <wx/dcclient.h>

#include <algorithm>

#include "mainwindow/OrvelFrame.h"
#include "recording/LogPlayback.h"
#include "screen/FrameScreenSnapshot.h"
#include "screen/FrameScreenPixels.h"
#include "screen/Graticule.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenTables.h"

namespace {

constexpr int kBufferWidth = 600;
constexpr int kBufferHeight = 400;

// The back buffer is selected into m_screenDC for the life of the window;
// made here if the window has not made it yet.
bool PrepareBackBuffer(OrvelFrame& f) {
    if (!f.m_screenBitmap || !f.m_screenBitmap->IsOk()) {
        delete f.m_screenBitmap;
        f.m_screenBitmap = new wxBitmap(kBufferWidth, kBufferHeight);
    }
    if (!f.m_screenBitmap->IsOk()) return false;
    if (!f.m_screenPaintConnected) {
        // The panel is painted only from the buffer: no erase in between.
        f.m_screenPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
        f.m_screenPanel->Connect(wxEVT_PAINT, wxPaintEventHandler(OrvelFrame::OnScreenPaint), nullptr, &f);
        f.m_screenPaintConnected = true;
    }
    if (!f.m_screenDC.IsOk() || !f.m_screenDC.GetSelectedBitmap().IsSameAs(*f.m_screenBitmap))
        f.m_screenDC.SelectObject(*f.m_screenBitmap);
    return f.m_screenDC.IsOk();
}

// The only way a picture reaches the panel: one plain copy of the whole
// buffer to the panel's origin.
void ShowBackBuffer(OrvelFrame& f) {
    if (!f.m_screenPanel) return;
    wxClientDC panel(f.m_screenPanel);
    panel.Blit(0, 0, kBufferWidth, kBufferHeight, &f.m_screenDC, 0, 0, wxCOPY, false);
}

}  // namespace

void OrvelFrame::OnScreenPaint(wxPaintEvent&) {
    wxPaintDC panel(m_screenPanel);
    // Renders run on this thread too, so the buffer holds a whole picture.
    if (m_screenBitmap && m_screenBitmap->IsOk() && m_screenDC.IsOk())
        panel.Blit(0, 0, kBufferWidth, kBufferHeight, &m_screenDC, 0, 0, wxCOPY, false);
}

void OrvelFrame::DrawGraticule(bool blitNow) {
    // The toolkit may be touched only on the GUI thread.
    if (!wxIsMainThread() || !PrepareBackBuffer(*this)) return;
    const wxColour grey = wxTheColourDatabase->Find("GREY");
    qv::PaintGraticule(m_screenPixels->Surface(), grey.IsOk() ? qv::Rgb{grey.Red(), grey.Green(), grey.Blue()}
                                                             : qv::NamedColours{}.grey);
    m_screenPixels->CopyTo(m_screenDC);
    if (blitNow) ShowBackBuffer(*this);
}

void OrvelFrame::UpdateTimeBaseValue() {
    m_timeBaseValue = qv::TimeBaseValue(m_timeBaseChoice->GetSelection());
}

double OrvelFrame::GetVoltsPerDiv(int channel) {
    return qv::VoltsPerDiv(Channels()[channel == 1 ? 1 : 0].volts->GetSelection());
}

void OrvelFrame::RenderScreen() {
    if (!wxIsMainThread() || !PrepareBackBuffer(*this)) return;

    UpdateTimeBaseValue();
    const qv::ScreenSnapshot snapshot = qv::TakeScreenSnapshot(*this);
    const qv::RenderResult result = qv::RenderScope(snapshot, m_screenPixels->Surface());
    m_screenPixels->CopyTo(m_screenDC);

    m_timeBaseIndex = result.timeBaseIndex;
    m_timeBaseValue = result.timeBaseValue;
    m_screenPairs = result.screenPairs;
    // Paging past either end of a log leaves the window at that end, so the
    // opposite arrow moves it again at once; the POS marker moves to where
    // the window is, unless the user is dragging it.
    if (m_isPlayingBack) {
        m_hOffsetFine = result.hOffsetFine;
        if (!m_hOffsetGrabbed) m_hOffset = result.hOffset;
    }
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        std::copy(result.mathData.begin(), result.mathData.end(), std::begin(m_mathData));
    }
    qv::StoreHitRects(*this, result.rects);

    ShowBackBuffer(*this);
    SavePendingSnapshot();

    // A finished playback's arrays are let go by the first render after it.
    if (!m_isPlayingBack) {
        m_playback.reset();
    }
}
