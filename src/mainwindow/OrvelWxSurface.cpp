/*
 * Draws the screen's elements on a toolkit device context, holding line segments back so that
 * connected ones go out in one call. DrawLine only queues points and FlushPolyline sends them.
 * Whatever else draws, or changes the pen, font or text colour, flushes first, which keeps the
 * drawing order and the pen each line was queued under. The destructor sends the last run, so the
 * context must outlive the surface.
 */
#include "mainwindow/OrvelWxSurface.h"

#include <wx/brush.h>

namespace qv {

namespace {

wxColour ToWx(Rgb c) { return wxColour(c.r, c.g, c.b); }

}  // namespace

wxFont MakeScreenFont(const FontSpec& font) {
    return wxFont(font.pointSize, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                  font.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL, false, wxString::FromUTF8(font.face.c_str()),
                  wxFONTENCODING_ISO8859_1);
}

// m_pen isn't selected into the context here: until the first SetPen, lines use the context's own
// pen.
WxDrawSurface::WxDrawSurface(wxDC& dc) : m_dc(dc), m_pen(*wxBLACK, 1, wxPENSTYLE_SOLID) {
    m_dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

WxDrawSurface::~WxDrawSurface() { FlushPolyline(); }

void WxDrawSurface::FlushPolyline() {
    if (m_polyline.size() >= 2) m_dc.DrawLines(static_cast<int>(m_polyline.size()), m_polyline.data());
    m_polyline.clear();
}

void WxDrawSurface::Clear() {
    FlushPolyline();
    m_dc.SetBackground(*wxBLACK_BRUSH);
    m_dc.Clear();
    // Rectangles and ellipses are outlines from here on.
    m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void WxDrawSurface::SetPen(Rgb colour, int width, PenStyle style) {
    FlushPolyline();
    m_pen.SetColour(ToWx(colour));
    m_pen.SetWidth(width);
    m_pen.SetStyle(style == PenStyle::Dotted ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
    m_dc.SetPen(m_pen);
}

void WxDrawSurface::DrawLine(int x1, int y1, int x2, int y2) {
    // A dotted pen restarts its pattern on every line, as the grid expects.
    const bool continues = !m_polyline.empty() && m_polyline.back() == wxPoint(x1, y1) &&
                           m_pen.GetStyle() == wxPENSTYLE_SOLID;
    // With a solid pen, (0,0)-(5,3) and then (5,3)-(9,1) queue three points for one call; a next
    // line from (9,2) flushes them and starts a new run.
    if (!continues) {
        FlushPolyline();
        m_polyline.emplace_back(x1, y1);
    }
    m_polyline.emplace_back(x2, y2);
}

void WxDrawSurface::DrawPoint(int x, int y) {
    FlushPolyline();
    m_dc.DrawPoint(x, y);
}

void WxDrawSurface::DrawRectangle(int x, int y, int width, int height) {
    FlushPolyline();
    m_dc.DrawRectangle(x, y, width, height);
}

void WxDrawSurface::DrawEllipse(int x, int y, int width, int height) {
    FlushPolyline();
    m_dc.DrawEllipse(x, y, width, height);
}

void WxDrawSurface::SetFont(const FontSpec& font) {
    FlushPolyline();
    // The key holds each field MakeScreenFont reads; one left out would let two different fonts
    // share an entry.
    const auto key = std::make_tuple(font.face, font.pointSize, font.bold);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        it = m_fonts.emplace(key, MakeScreenFont(font)).first;
    }
    m_dc.SetFont(it->second);
}

void WxDrawSurface::SetTextColour(Rgb colour) {
    FlushPolyline();
    m_dc.SetTextForeground(ToWx(colour));
}

void WxDrawSurface::DrawText(const std::string& text, int x, int y) {
    FlushPolyline();
    m_dc.DrawText(wxString::FromUTF8(text.c_str()), x, y);
}

int WxDrawSurface::TextWidth(const std::string& text) {
    // Measures in the font last set; nothing is drawn, so queued lines can wait.
    return m_dc.GetTextExtent(wxString::FromUTF8(text.c_str())).x;
}

}  // namespace qv
