// The scope screen of the main window: every render takes a snapshot of the
// controls and members, draws it into the picture in memory, copies that
// into the back buffer and shows the finished picture on the screen panel in
// one copy.
#include <wx/dcclient.h>

#include <algorithm>

#include "mainwindow/OrvelFrame.h"
#include "recording/LogPlayback.h"
#include "mainwindow/OrvelScreenPixels.h"
#include "screen/CursorReadings.h"
#include "screen/Graticule.h"
#include "screen/ScaledSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenTables.h"

namespace {

// The device pixels per logical one of the back buffer.
double ContentScale(const qv::ScreenScaling& s) { return s.windowScale > 0 ? s.deviceScale / s.windowScale : 1.0; }

// The renderer draws in screen units; at scale 1 straight into the picture,
// otherwise through the scaled surface over it.
qv::RenderResult RenderAt(const qv::ScreenSnapshot& snapshot, qv::PixelSurface& pixels, double deviceScale) {
    if (deviceScale == 1.0) return qv::RenderScope(snapshot, pixels);
    qv::ScaledSurface scaled(pixels, deviceScale);
    return qv::RenderScope(snapshot, scaled);
}

}  // namespace

// The back buffer is selected into m_screenDC for the life of the window;
// it is the picture's size on the device, at the device's scale.
bool OrvelFrame::PrepareBackBuffer() {
    const qv::ScreenScaling& scaling = m_screenScaling;
    if (m_screenPixels && (m_screenPixels->Surface().Width() != scaling.deviceWidth ||
                           m_screenPixels->Surface().Height() != scaling.deviceHeight))
        m_screenPixels->Surface().Resize(scaling.deviceWidth, scaling.deviceHeight);
    const bool sized = m_screenBitmap && m_screenBitmap->IsOk() && m_screenBitmap->GetWidth() == scaling.deviceWidth &&
                       m_screenBitmap->GetHeight() == scaling.deviceHeight &&
                       m_screenBitmap->GetScaleFactor() == ContentScale(scaling);
    if (!sized) {
        if (m_screenDC.IsOk()) m_screenDC.SelectObject(wxNullBitmap);
        delete m_screenBitmap;
        m_screenBitmap = new wxBitmap(scaling.deviceWidth, scaling.deviceHeight);
        if (m_screenBitmap->IsOk()) m_screenBitmap->SetScaleFactor(ContentScale(scaling));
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

// One plain copy of the whole buffer to the picture's place on the panel.
void OrvelFrame::ShowBackBuffer() {
    if (!m_screenPanel) return;
    wxClientDC panel(m_screenPanel);
    const qv::ScreenScaling& s = m_screenScaling;
    panel.Blit(s.originX, s.originY, s.logicalWidth, s.logicalHeight, &m_screenDC, 0, 0, wxCOPY, false);
}

void OrvelFrame::OnScreenPaint(wxPaintEvent&) {
    wxPaintDC panel(m_screenPanel);
    const qv::ScreenScaling& s = m_screenScaling;
    // What the picture leaves of a larger panel is black, as the screen.
    const wxSize size = m_screenPanel->GetClientSize();
    if (s.originX > 0 || s.originY > 0 || s.logicalWidth < size.x || s.logicalHeight < size.y) {
        panel.SetPen(*wxTRANSPARENT_PEN);
        panel.SetBrush(*wxBLACK_BRUSH);
        panel.DrawRectangle(0, 0, size.x, size.y);
    }
    // Renders run on this thread too, so the buffer holds a whole picture.
    if (m_screenBitmap && m_screenBitmap->IsOk() && m_screenDC.IsOk())
        panel.Blit(s.originX, s.originY, s.logicalWidth, s.logicalHeight, &m_screenDC, 0, 0, wxCOPY, false);
}

void OrvelFrame::DrawGraticule(bool blitNow) {
    // The toolkit may be touched only on the GUI thread.
    if (!wxIsMainThread() || !PrepareBackBuffer()) return;
    const wxColour grey = wxTheColourDatabase->Find("GREY");
    const qv::Rgb colour = grey.IsOk() ? qv::Rgb{grey.Red(), grey.Green(), grey.Blue()} : qv::NamedColours{}.grey;
    if (m_screenScaling.deviceScale == 1.0) {
        qv::PaintGraticule(m_screenPixels->Surface(), colour);
    } else {
        qv::ScaledSurface scaled(m_screenPixels->Surface(), m_screenScaling.deviceScale);
        qv::PaintGraticule(scaled, colour);
    }
    m_screenPixels->CopyTo(m_screenDC, ContentScale(m_screenScaling));
    if (blitNow) ShowBackBuffer();
}

double OrvelFrame::GetVoltsPerDiv(int channel) {
    return qv::VoltsPerDiv(Channels()[channel == 1 ? 1 : 0].voltsChoice->GetSelection());
}

void OrvelFrame::RenderScreen() {
    if (!wxIsMainThread() || !PrepareBackBuffer()) return;

    qv::ScreenSnapshot snapshot = TakeScreenSnapshot();
    // Each block is added to persistence once, by the first render that
    // shows it; a log shown adds none.
    snapshot.persistence = &m_persistence;
    snapshot.newBlock = !m_isPlayingBack && snapshot.blockSerial != m_persistedBlock;
    m_persistedBlock = snapshot.blockSerial;
    const qv::RenderResult result = RenderAt(snapshot, m_screenPixels->Surface(), m_screenScaling.deviceScale);
    m_screenPixels->CopyTo(m_screenDC, ContentScale(m_screenScaling));

    m_mouse.screenPairs = result.screenPairs;
    // The zoom's next step starts from what this render showed, where the
    // zoomed window was kept within the block.
    m_mouse.pixelsPerSample = result.pixelsPerSample;
    m_mouse.zoomable = result.zoomable;
    m_mouse.zoomed = result.zoomed;
    m_mouse.shownElements = result.shownElements;
    m_mouse.shownOffset = result.shownOffset;
    if (result.zoomed && !m_mouse.hOffsetGrabbed && !m_mouse.panGrabbed) m_mouse.zoomOffset = result.shownOffset;
    // Tracking Y cursors are where the trace took them; the scales the
    // cursors were read at are kept for the next change of V/div or time base.
    if (result.trackedY1 && !m_mouse.cursorY1Grabbed) m_mouse.cursorY1 = *result.trackedY1;
    if (result.trackedY2 && !m_mouse.cursorY2Grabbed) m_mouse.cursorY2 = *result.trackedY2;
    m_cursorScales = qv::CursorScalesOf(snapshot);
    m_cursorScalesKnown = true;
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
    // A snapshot is the picture at its own 600 x 400 whatever the screen's
    // scale: drawn once more at scale 1 for it.
    if (m_snapshotPending && m_screenScaling.deviceScale != 1.0) {
        if (!m_snapshotPixels) m_snapshotPixels = std::make_unique<qv::ScreenPixels>(qv::kScreenUnitsWidth, qv::kScreenUnitsHeight);
        // The block was added to persistence by the render above.
        snapshot.newBlock = false;
        qv::RenderScope(snapshot, m_snapshotPixels->Surface());
    }
    SavePendingSnapshot();

    // A finished playback's arrays are let go by the first render after it.
    if (!m_isPlayingBack) {
        m_playback.reset();
    }
}
