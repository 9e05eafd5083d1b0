#include "mainwindow/OrvelPanelUnits.h"

#include <wx/window.h>

wxRect PanelToWindow(const wxWindow* window, const qv::PixelRect& layout) {
    const wxPoint from = window->FromDIP(wxPoint(layout.x, layout.y));
    const wxPoint to = window->FromDIP(wxPoint(layout.x + layout.width, layout.y + layout.height));
    return wxRect(from, wxSize(to.x - from.x, to.y - from.y));
}

wxSize PanelToWindow(const wxWindow* window, const wxSize& layout) { return window->FromDIP(layout); }

wxSize WindowToPanel(const wxWindow* window, const wxSize& pixels) { return window->ToDIP(pixels); }

qv::PixelRect WindowToPanel(const wxWindow* window, const wxRect& pixels) {
    // At a scale of 1 or more, each corner comes back to the layout's own
    // number (a pixel is at most half a unit off).
    const wxPoint from = window->ToDIP(pixels.GetTopLeft());
    const wxPoint to = window->ToDIP(wxPoint(pixels.x + pixels.width, pixels.y + pixels.height));
    return qv::PixelRect{from.x, from.y, to.x - from.x, to.y - from.y};
}
