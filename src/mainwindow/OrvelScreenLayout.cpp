// The screen's size: the window resizes, the front panel keeps its layout
// beside the screen (toolkit-free arithmetic in screen/ScreenScale.h), and
// the screen panel takes the rest. Full screen shows the screen alone. The
// window's place and size are kept in the view options.
#include <wx/display.h>

#include "mainwindow/OrvelFrame.h"
#include "mainwindow/OrvelPanelUnits.h"
#include "mainwindow/OrvelScreenPixels.h"

void OrvelFrame::OnFrontSize(wxSizeEvent& event) {
    event.Skip();
    LayoutFront();
}

void OrvelFrame::LayoutFront() {
    if (!m_scrolledWindow || !m_screenPanel) return;
    // The controls' places of the first layout, in the layout's units, are
    // the ones every later layout starts from, so a window made larger and
    // smaller again ends exactly where it began, and a window moved to a
    // display of another DPI is laid out again from the same numbers.
    if (m_frontPlaces.empty()) {
        for (wxWindow* child : m_scrolledWindow->GetChildren()) {
            if (child == m_screenPanel) continue;
            m_frontPlaces.push_back({child, WindowToPanel(child, child->GetRect())});
        }
    }
    const wxSize client = m_scrolledWindow->GetClientSize();
    const wxSize clientUnits = WindowToPanel(m_scrolledWindow, client);
    // Full screen gives the screen panel every pixel of the client area.
    const qv::FrameLayout layout = m_screenFullScreen ? qv::LayoutFullScreen(client.x, client.y)
                                                      : qv::LayoutFrame(clientUnits.x, clientUnits.y);
    for (const auto& [child, original] : m_frontPlaces) {
        const wxRect r = PanelToWindow(child, qv::PlaceControl(original, layout));
        if (child->GetRect() != r) child->SetSize(r);
    }
    const qv::PixelRect& panel = layout.screenPanel;
    const wxRect p = m_screenFullScreen ? wxRect(panel.x, panel.y, panel.width, panel.height)
                                        : PanelToWindow(m_screenPanel, panel);
    if (m_screenPanel->GetRect() != p) m_screenPanel->SetSize(p);

    const qv::ScreenScaling scaling =
        qv::ScaleScreen(p.width, p.height, m_screenPanel->GetContentScaleFactor(), m_screenFullScreen);
    if (scaling == m_screenScaling && m_screenPixels &&
        m_screenPixels->Surface().Width() == scaling.deviceWidth)
        return;
    m_screenScaling = scaling;
    if (!m_screenPixels) return;  // the first render makes the picture at this size
    m_screenPixels->Surface().Resize(scaling.deviceWidth, scaling.deviceHeight);
    // The panel around a smaller or centred picture is black, as the screen.
    m_screenPanel->Refresh(false);
    RenderScreen();
}

void OrvelFrame::OnDpiChanged(wxDPIChangedEvent& event) {
    // The toolkit has the fonts and pictures; the frame's new size follows.
    event.Skip();
    SetMinClientSize(PanelToWindow(this, wxSize(qv::kBaseClientWidth, qv::kBaseClientHeight)));
    LayoutFront();
    PaintAllTabCaptions();
    for (wxBitmapButton* strip : {m_cursorXStrip, m_cursorX2Strip, m_cursorYStrip, m_cursorY2Strip})
        PaintTabCaption(strip, strip->GetBackgroundColour(), wxEmptyString);
}

void OrvelFrame::SetScreenFullScreen(bool on) {
    if (on == m_screenFullScreen) return;
    if (m_frontPlaces.empty()) LayoutFront();
    m_screenFullScreen = on;
    // The screen alone: every other control of the front panel hides, and
    // comes back as it was.
    for (const auto& place : m_frontPlaces) place.first->Show(!on);
    ShowFullScreen(on, wxFULLSCREEN_ALL);
    LayoutFront();
    if (on) m_screenPanel->SetFocus();
}

int OrvelFrame::ScreenUnitsX(int panelX) const {
    return qv::PanelToScreenUnits(panelX, m_screenScaling.originX, m_screenScaling.windowScale);
}

int OrvelFrame::ScreenUnitsY(int panelY) const {
    return qv::PanelToScreenUnits(panelY, m_screenScaling.originY, m_screenScaling.windowScale);
}

void OrvelFrame::RememberWindowPlace() {
    qv::ViewOptions o = m_viewOptions;
    // Full screen is not a place to come back to: the window's own place is.
    if (m_screenFullScreen) return;
    o.windowMaximised = IsMaximized();
    if (!o.windowMaximised) {
        const wxRect r = GetScreenRect();
        // The size in the layout's units: a window moved to a display of
        // another DPI comes back as large beside its front panel.
        const wxSize client = WindowToPanel(this, GetClientSize());
        o.windowX = r.x;
        o.windowY = r.y;
        o.windowWidth = client.x;
        o.windowHeight = client.y;
    }
    if (o.windowWidth <= 0 || o.windowHeight <= 0) return;
    // A window that was never made larger has no place to remember: the
    // file stays as it was.
    const bool firstSize = o.windowWidth == qv::kBaseClientWidth && o.windowHeight == qv::kBaseClientHeight;
    if (m_viewOptions.windowWidth == 0 && firstSize && !o.windowMaximised) return;
    if (o == m_viewOptions) return;
    m_viewOptions = o;
    qv::WriteViewOptionsFile(ViewOptionsFilePath(), m_viewOptions);
}

void OrvelFrame::RestoreWindowPlace() {
    const qv::ViewOptions& o = m_viewOptions;
    if (o.windowWidth <= 0 || o.windowHeight <= 0) return;
    SetClientSize(PanelToWindow(
        this, wxSize(std::max(o.windowWidth, qv::kBaseClientWidth), std::max(o.windowHeight, qv::kBaseClientHeight))));
    // A place on a display that is no longer there is left to the window
    // system.
    if (wxDisplay::GetFromPoint(wxPoint(o.windowX + 20, o.windowY + 20)) != wxNOT_FOUND) Move(o.windowX, o.windowY);
    if (o.windowMaximised) Maximize(true);
    LayoutFront();
}
