/*
 * Draws texts with the toolkit into coverage maps and moves the surface's finished pixels into
 * toolkit bitmaps. The surface holds a pointer to the rasteriser that sits beside it. CopyTo and
 * ToBitmap only read the surface, so drawing must be finished before either is called.
 */
#include "mainwindow/OrvelScreenPixels.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>

#include "mainwindow/OrvelWxSurface.h"

namespace qv {

TextImage WxTextRasteriser::Rasterise(const FontSpec& font, const std::string& text) {
    TextImage image;
    const wxString s = wxString::FromUTF8(text.c_str());
    if (s.empty()) return image;
    // Text can only be measured through a context with a bitmap selected; one pixel does until the
    // extent is known.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(MakeScreenFont(font));
    const wxSize extent = dc.GetTextExtent(s);
    // Set before the early returns below, so a text that yields no pixels still reports its
    // advance.
    image.advance = std::max(extent.x, 0);
    if (extent.x <= 0 || extent.y <= 0) return image;
    dc.SelectObject(wxNullBitmap);
    bitmap = wxBitmap(extent.x, extent.y);
    if (!bitmap.IsOk()) return image;
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(s, 0, 0);
    // The context must let go of the bitmap before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage drawn = bitmap.ConvertToImage();
    // The loop below reads three bytes for each pixel of the extent, so another size would overrun
    // the data.
    if (!drawn.IsOk() || drawn.GetWidth() != extent.x || drawn.GetHeight() != extent.y) return image;
    image.width = extent.x;
    image.height = extent.y;
    image.coverage.resize(static_cast<std::size_t>(extent.x) * static_cast<std::size_t>(extent.y));
    const unsigned char* rgb = drawn.GetData();
    for (std::size_t i = 0; i < image.coverage.size(); ++i, rgb += 3)
        // A text engine that colours its edges (subpixel smoothing) gives
        // the channels apart: the brightest stands for the pixel.
        image.coverage[i] = std::max({rgb[0], rgb[1], rgb[2]});
    return image;
}

ScreenPixels::ScreenPixels(int width, int height) : m_surface(width, height, &m_text) {}

void ScreenPixels::CopyTo(wxDC& dc, double deviceScale) {
    if (m_copy.CopyTo(dc, m_surface.Pixels(), m_surface.Width(), m_surface.Height())) return;
    // The image borrows the surface's bytes; the bitmap made from it is the
    // toolkit's own copy, drawn in one go.
    wxImage image(m_surface.Width(), m_surface.Height(), const_cast<unsigned char*>(m_surface.Pixels()), true);
    // At scale 2, a 1000-pixel-wide picture spans 500 logical units.
    const wxBitmap bitmap(image, -1, deviceScale);
    dc.DrawBitmap(bitmap, 0, 0, false);
}

wxBitmap ScreenPixels::ToBitmap() const {
    wxImage image(m_surface.Width(), m_surface.Height(), const_cast<unsigned char*>(m_surface.Pixels()), true);
    return wxBitmap(image);
}

}  // namespace qv
