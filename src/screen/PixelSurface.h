#pragma once
// A drawing surface that is a plain picture in memory, drawn as the
// instrument's own program drew with plain pens: lines without antialiasing
// (a 1-pixel pen leaves out the end point of a line, so segments that
// continue one another meet without a doubled pixel), a dotted pen of three
// pixels on and three off that restarts with every line, and wider pens as a
// round spot of pen-width pixels at each point. Nothing is ever written outside
// the picture, whatever the coordinates.
//
// Text is laid out and rasterised once per string and font by a
// TextRasteriser (the toolkit's text engine behind a seam) and kept as a
// coverage image; each drawing composites it in the current text colour, so
// a colour change needs no new layout and a font change gets its own image.
// The images are kept within a memory budget, least recently used going
// first (TextCache.h).
//
// The picture every render starts from (black and the graticule) can be
// kept: RestoreLayer puts it back while its key (made from what it is drawn
// with) is the same, KeepLayer stores it after it has been drawn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/DrawSurface.h"
#include "screen/TextCache.h"

namespace qv {

class TextRasteriser {
public:
    virtual ~TextRasteriser() = default;
    virtual TextImage Rasterise(const FontSpec& font, const std::string& text) = 0;
};

// Three pixels on, three off: the cosmetic dotted pen.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

class PixelSurface : public DrawSurface {
public:
    // text may be null: then texts are not drawn and measure 0.
    PixelSurface(int width, int height, TextRasteriser* text);

    // A new size starts black and forgets the kept layer.
    void Resize(int width, int height);

    void Clear() override;
    void SetPen(Rgb colour, int width, PenStyle style) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawEllipse(int x, int y, int width, int height) override;
    void FillRectangle(int x, int y, int width, int height, Rgb colour) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColour(Rgb colour) override;
    void DrawText(const std::string& text, int x, int y) override;
    int TextWidth(const std::string& text) override;
    bool RestoreLayer(std::uint64_t key) override;
    void KeepLayer(std::uint64_t key) override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Rows of RGB bytes, three a pixel, no padding.
    const std::uint8_t* Pixels() const { return m_pixels.data(); }
    Rgb PixelAt(int x, int y) const;
    // The laid-out texts kept from render to render.
    const TextCache& Texts() const { return m_texts; }

private:
    void Plot(std::int64_t x, std::int64_t y);
    void Stamp(std::int64_t x, std::int64_t y);
    // A wide pen's spot one step along a line from the last one, with the
    // other coordinate the same: only the pixels the last spot left, so a
    // line costs its edges instead of a whole spot a step.
    void StampStep(std::int64_t x, std::int64_t y, bool alongX, int sign);
    void Run(std::int64_t row, std::int64_t x0, std::int64_t x1);
    const TextImage& Laid(const std::string& text);

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;

    Rgb m_penColour;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    std::vector<int> m_spot;

    TextRasteriser* m_rasteriser;
    FontSpec m_font;
    std::string m_fontKey;
    Rgb m_textColour;
    TextCache m_texts;

    std::vector<std::uint8_t> m_layer;
    std::uint64_t m_layerKey = 0;
    bool m_layerKept = false;
};

}  // namespace qv
