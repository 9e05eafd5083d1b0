#pragma once
// The scope screen's picture in memory (qv::PixelSurface) with the toolkit's
// text engine behind it, and the one copy of the finished picture into the
// back buffer the window paints from. Lives as long as the main window,
// so the kept layer and the laid-out texts last from render to render.
#include <wx/bitmap.h>
#include <wx/dc.h>

#include "mainwindow/OrvelPictureCopy.h"
#include "screen/PixelSurface.h"

namespace qv {

// Lays out a text once, white on black in a small bitmap of its own
// extent, and keeps the brightness of each pixel as its coverage.
class WxTextRasteriser : public TextRasteriser {
public:
    TextImage Rasterise(const FontSpec& font, const std::string& text) override;
};

class ScreenPixels {
public:
    ScreenPixels(int width, int height);
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

    PixelSurface& Surface() { return m_surface; }
    // Puts the finished picture into the device context's bitmap at its
    // origin, in one copy. deviceScale is the device pixels per logical one
    // of that bitmap, so the picture lands pixel for pixel.
    void CopyTo(wxDC& dc, double deviceScale = 1.0);
    // The finished picture as a bitmap of its own, one logical pixel a pixel.
    wxBitmap ToBitmap() const;

private:
    WxTextRasteriser m_text;
    PixelSurface m_surface;
    PictureCopy m_copy;
};

}  // namespace qv
