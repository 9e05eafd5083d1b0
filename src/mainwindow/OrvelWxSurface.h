#pragma once
// The drawing surface of the real screen: a toolkit device context (the
// back buffer's memory DC). One pen object is re-coloured and re-sized for
// every element; fonts are made once per surface, that is once per render.
// Each stroke costs the toolkit about as much as its pixels, so segments that
// continue one another with the same pen go out as one polyline; everything
// is drawn when the surface goes away.
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <map>
#include <vector>
#include <string>
#include <tuple>

#include "screen/DrawSurface.h"

namespace qv {

// The screen's faces as the toolkit makes them, for every surface that
// draws the screen's texts.
wxFont MakeScreenFont(const FontSpec& font);

class WxDrawSurface : public DrawSurface {
public:
    explicit WxDrawSurface(wxDC& dc);
    ~WxDrawSurface() override;
    WxDrawSurface(const WxDrawSurface&) = delete;
    WxDrawSurface& operator=(const WxDrawSurface&) = delete;

    void Clear() override;
    void SetPen(Rgb colour, int width, PenStyle style) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawEllipse(int x, int y, int width, int height) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColour(Rgb colour) override;
    void DrawText(const std::string& text, int x, int y) override;
    int TextWidth(const std::string& text) override;

private:
    void FlushPolyline();

    wxDC& m_dc;
    std::vector<wxPoint> m_polyline;
    wxPen m_pen;
    std::map<std::tuple<std::string, int, bool>, wxFont> m_fonts;
};

}  // namespace qv
