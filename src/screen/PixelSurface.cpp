#include "screen/PixelSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

std::uint8_t Blend(std::uint8_t under, std::uint8_t over, unsigned coverage) {
    const int d = static_cast<int>(over) - static_cast<int>(under);
    return static_cast<std::uint8_t>(under + (d * static_cast<int>(coverage) + (d >= 0 ? 127 : -127)) / 255);
}

}  // namespace

PixelSurface::PixelSurface(int width, int height, TextRasteriser* text) : m_rasteriser(text) {
    Resize(width, height);
    SetFont(FontSpec{});
}

void PixelSurface::Resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 3, 0);
    m_layer.clear();
    m_layerKept = false;
}

Rgb PixelSurface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Rgb{};
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

void PixelSurface::Clear() { std::fill(m_pixels.begin(), m_pixels.end(), std::uint8_t{0}); }

void PixelSurface::SetPen(Rgb colour, int width, PenStyle style) {
    m_penColour = colour;
    // Wider pens than any picture is high draw nothing more.
    const int penWidth = std::clamp(width, 1, 1024);
    m_penStyle = style;
    // The spot is made once per width: it is empty exactly for the 1-pixel pen.
    if (penWidth == m_penWidth) return;
    m_penWidth = penWidth;
    // Per row of the spot, how far it reaches left of the point.
    m_spot.clear();
    if (penWidth == 1) return;
    const bool even = penWidth % 2 == 0;
    const double centre = even ? -0.5 : 0.0;
    const double radius = even ? penWidth / 2.0 : (penWidth - 1) / 2.0 + 0.25;
    const int top = -(penWidth / 2);
    for (int i = 0; i < penWidth; ++i) {
        const double dy = top + i - centre;
        int reach = 0;
        for (int dx = 0; dx <= penWidth / 2; ++dx) {
            const double ddx = dx - (even ? 0.5 : 0.0);
            if (ddx * ddx + dy * dy <= radius * radius) reach = dx;
        }
        m_spot.push_back(reach);
    }
}

void PixelSurface::Plot(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + static_cast<std::size_t>(x)) * 3];
    p[0] = m_penColour.r;
    p[1] = m_penColour.g;
    p[2] = m_penColour.b;
}

// A wide pen covers a round spot of pen-width pixels across, centred on the
// point (half a pixel above and left of it for an even width); a pen of
// two pixels is a square of four.
void PixelSurface::Stamp(std::int64_t x, std::int64_t y) {
    if (m_penWidth == 1) {
        Plot(x, y);
        return;
    }
    // Each row of the spot is clipped once and written as one run.
    const std::int64_t top = y - m_penWidth / 2;
    const std::int64_t rows = static_cast<std::int64_t>(m_spot.size());
    const std::int64_t first = std::max<std::int64_t>(0, -top), end = std::min<std::int64_t>(rows, m_height - top);
    const std::int64_t evenTrim = m_penWidth % 2 == 0 ? 1 : 0;
    for (std::int64_t i = first; i < end; ++i) {
        const std::int64_t reach = m_spot[static_cast<std::size_t>(i)];
        const std::int64_t x0 = std::max<std::int64_t>(x - reach, 0);
        const std::int64_t x1 = std::min<std::int64_t>(x + reach - evenTrim, m_width - 1);
        if (x0 > x1) continue;
        std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(top + i) * m_width + static_cast<std::size_t>(x0)) * 3];
        for (std::int64_t col = x0; col <= x1; ++col, p += 3) {
            p[0] = m_penColour.r;
            p[1] = m_penColour.g;
            p[2] = m_penColour.b;
        }
    }
}

void PixelSurface::Run(std::int64_t row, std::int64_t x0, std::int64_t x1) {
    if (row < 0 || row >= m_height) return;
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, m_width - 1);
    if (x0 > x1) return;
    std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(row) * m_width + static_cast<std::size_t>(x0)) * 3];
    for (std::int64_t col = x0; col <= x1; ++col, p += 3) {
        p[0] = m_penColour.r;
        p[1] = m_penColour.g;
        p[2] = m_penColour.b;
    }
}

void PixelSurface::StampStep(std::int64_t x, std::int64_t y, bool alongX, int sign) {
    const std::int64_t top = y - m_penWidth / 2;
    const std::int64_t rows = static_cast<std::int64_t>(m_spot.size());
    const std::int64_t evenTrim = m_penWidth % 2 == 0 ? 1 : 0;
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::int64_t reach = m_spot[static_cast<std::size_t>(i)];
        if (-reach > reach - evenTrim) continue;  // an empty row of the spot
        if (alongX) {
            // The spot's row moved a column: one new pixel at its front.
            const std::int64_t edge = sign > 0 ? x + reach - evenTrim : x - reach;
            Run(top + i, edge, edge);
            continue;
        }
        // The spot moved a row: this row had the last spot's row i + sign
        // (centred on the same column), and gains what lies beyond it.
        const std::int64_t j = i + sign;
        if (j < 0 || j >= rows) {
            Run(top + i, x - reach, x + reach - evenTrim);
            continue;
        }
        const std::int64_t had = m_spot[static_cast<std::size_t>(j)];
        if (-had > had - evenTrim) {
            Run(top + i, x - reach, x + reach - evenTrim);
        } else if (reach > had) {
            Run(top + i, x - reach, x - had - 1);
            Run(top + i, x + had - evenTrim + 1, x + reach - evenTrim);
        }
    }
}

void PixelSurface::DrawLine(int x1, int y1, int x2, int y2) {
    const std::int64_t dx = static_cast<std::int64_t>(x2) - x1, dy = static_cast<std::int64_t>(y2) - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);  // steps along the major axis
    const std::int64_t m = xMajor ? std::llabs(dy) : std::llabs(dx);  // steps along the other
    const std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const bool wide = m_penWidth > 1;
    // The 1-pixel pen leaves the end point to the next segment.
    const std::int64_t last = wide ? n : n - 1;

    // Only the steps whose major coordinate can reach the picture are
    // walked, so a line from far outside costs no more than one across it.
    const std::int64_t pad = wide ? m_penWidth : 0;
    const std::int64_t from = xMajor ? x1 : y1;
    const std::int64_t size = xMajor ? m_width : m_height;
    std::int64_t tLo = majorSign > 0 ? -pad - from : from - (size - 1 + pad);
    std::int64_t tHi = majorSign > 0 ? size - 1 + pad - from : from + pad;
    tLo = std::max<std::int64_t>(tLo, 0);
    tHi = std::min(tHi, last);
    if (tLo > tHi) return;

    // The other coordinate at step t is t * m / n rounded, halves away from
    // the start: q = (2 t m + n) / 2n, kept as quotient and remainder.
    const std::int64_t twoN = 2 * std::max<std::int64_t>(n, 1);
    const __int128 first = static_cast<__int128>(2) * tLo * m + n;
    std::int64_t q = static_cast<std::int64_t>(first / twoN);
    std::int64_t r = static_cast<std::int64_t>(first % twoN);
    const std::int64_t minorFrom = xMajor ? y1 : x1;
    const bool dotted = m_penStyle == PenStyle::Dotted;
    // A solid wide line: after its first spot, a step that keeps the other
    // coordinate adds only the spot's front edge (the same pixels, painted
    // once).
    const bool stepping = wide && !dotted;
    std::int64_t lastMinor = 0;
    bool haveLast = false;
    for (std::int64_t t = tLo; t <= tHi; ++t) {
        if (!dotted || t % kDotPeriod < kDotOn) {
            const std::int64_t major = from + majorSign * t, minor = minorFrom + minorSign * q;
            if (stepping && haveLast && minor == lastMinor) {
                if (xMajor)
                    StampStep(major, minor, true, static_cast<int>(majorSign));
                else
                    StampStep(minor, major, false, static_cast<int>(majorSign));
            } else if (xMajor) {
                Stamp(major, minor);
            } else {
                Stamp(minor, major);
            }
            lastMinor = minor;
            haveLast = true;
        }
        r += 2 * m;
        if (r >= twoN) {
            r -= twoN;
            ++q;
        }
    }
}

void PixelSurface::DrawPoint(int x, int y) { Plot(x, y); }

void PixelSurface::DrawRectangle(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // The outline runs through the first and last pixel of each side.
    const int right = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + width - 1, INT32_MAX));
    const int bottom = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + height - 1, INT32_MAX));
    if (width == 1 || height == 1) {
        // One line, both its ends drawn.
        DrawLine(x, y, right, bottom);
        Stamp(right, bottom);
        return;
    }
    DrawLine(x, y, right, y);
    DrawLine(right, y, right, bottom);
    DrawLine(right, bottom, x, bottom);
    DrawLine(x, bottom, x, y);
}

void PixelSurface::DrawEllipse(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::int64_t pad = m_penWidth;
    const std::int64_t left = x, top = y, right = left + width - 1, bottom = top + height - 1;
    if (right < -pad || bottom < -pad || left >= m_width + pad || top >= m_height + pad) return;
    const double cx = (static_cast<double>(left) + static_cast<double>(right)) / 2;
    const double cy = (static_cast<double>(top) + static_cast<double>(bottom)) / 2;
    const double a = (static_cast<double>(width) - 1) / 2, b = (static_cast<double>(height) - 1) / 2;
    // Enough points for a closed outline where it can be seen.
    const std::int64_t limit = 4 * (static_cast<std::int64_t>(m_width) + m_height) + 8;
    const std::int64_t steps = std::clamp<std::int64_t>(4 * (static_cast<std::int64_t>(width) + height), 8, limit);
    std::int64_t px = INT64_MIN, py = INT64_MIN;
    for (std::int64_t i = 0; i < steps; ++i) {
        const double angle = kTwoPi * static_cast<double>(i) / static_cast<double>(steps);
        const std::int64_t ex = std::llround(cx + a * std::cos(angle));
        const std::int64_t ey = std::llround(cy + b * std::sin(angle));
        if (ex == px && ey == py) continue;
        Stamp(ex, ey);
        px = ex;
        py = ey;
    }
}

void PixelSurface::FillRectangle(int x, int y, int width, int height, Rgb colour) {
    SetPen(colour, 1, PenStyle::Solid);
    if (width <= 0 || height <= 0) return;
    const std::int64_t x0 = std::max<std::int64_t>(x, 0);
    const std::int64_t x1 = std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, m_width);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t y1 = std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, m_height);
    if (x0 >= x1) return;
    for (std::int64_t row = y0; row < y1; ++row) {
        std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(row) * m_width + static_cast<std::size_t>(x0)) * 3];
        for (std::int64_t col = x0; col < x1; ++col, p += 3) {
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
        }
    }
}

void PixelSurface::SetFont(const FontSpec& font) {
    m_font = font;
    m_fontKey = font.face;
    m_fontKey += '\x1f';
    m_fontKey += std::to_string(font.pointSize);
    m_fontKey += font.bold ? "b\x1f" : "n\x1f";
}

void PixelSurface::SetTextColour(Rgb colour) { m_textColour = colour; }

const TextImage& PixelSurface::Laid(const std::string& text) {
    static const TextImage kNone;
    if (!m_rasteriser) return kNone;
    std::string key = m_fontKey + text;
    if (const TextImage* kept = m_texts.Find(key)) return *kept;
    TextImage image = m_rasteriser->Rasterise(m_font, text);
    const bool sound = image.width >= 0 && image.height >= 0 &&
                       image.coverage.size() ==
                           static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    if (!sound) image = TextImage{0, 0, std::max(image.advance, 0), {}};
    return m_texts.Insert(std::move(key), std::move(image));
}

void PixelSurface::DrawText(const std::string& text, int x, int y) {
    const TextImage& image = Laid(text);
    const std::int64_t col0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    const std::int64_t col1 = std::min<std::int64_t>(image.width, static_cast<std::int64_t>(m_width) - x);
    const std::int64_t row0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    const std::int64_t row1 = std::min<std::int64_t>(image.height, static_cast<std::int64_t>(m_height) - y);
    if (col0 >= col1) return;
    for (std::int64_t row = row0; row < row1; ++row) {
        const std::uint8_t* cover = &image.coverage[static_cast<std::size_t>(row * image.width)];
        std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y + row) * m_width + static_cast<std::size_t>(x + col0)) * 3];
        for (std::int64_t col = col0; col < col1; ++col, p += 3) {
            const unsigned c = cover[col];
            if (c == 0) continue;
            if (c == 255) {
                p[0] = m_textColour.r;
                p[1] = m_textColour.g;
                p[2] = m_textColour.b;
                continue;
            }
            p[0] = Blend(p[0], m_textColour.r, c);
            p[1] = Blend(p[1], m_textColour.g, c);
            p[2] = Blend(p[2], m_textColour.b, c);
        }
    }
}

int PixelSurface::TextWidth(const std::string& text) { return Laid(text).advance; }

bool PixelSurface::RestoreLayer(std::uint64_t key) {
    if (!m_layerKept || m_layerKey != key || m_layer.size() != m_pixels.size()) return false;
    std::memcpy(m_pixels.data(), m_layer.data(), m_pixels.size());
    return true;
}

void PixelSurface::KeepLayer(std::uint64_t key) {
    m_layer = m_pixels;
    m_layerKey = key;
    m_layerKept = true;
}

}  // namespace qv
