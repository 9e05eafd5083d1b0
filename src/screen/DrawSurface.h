#pragma once
// The drawing surface the scope screen is painted through. The renderer knows
// only this interface, so it runs (and is tested) without the toolkit; the
// main window supplies one that draws into its back buffer.
#include <cstdint>
#include <string>

#include "screen/DisplayColours.h"

namespace qv {

enum class PenStyle { Solid, Dotted };

struct FontSpec {
    std::string face;
    int pointSize = 8;
    bool bold = false;
    bool operator==(const FontSpec& o) const {
        return face == o.face && pointSize == o.pointSize && bold == o.bold;
    }
};

class DrawSurface {
public:
    virtual ~DrawSurface() = default;

    // Clears the whole picture to black.
    virtual void Clear() = 0;
    // The one working pen: re-coloured and re-sized for each element.
    virtual void SetPen(Rgb colour, int width, PenStyle style) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawPoint(int x, int y) = 0;
    // Outline only: the brush is always transparent.
    virtual void DrawRectangle(int x, int y, int width, int height) = 0;
    virtual void DrawEllipse(int x, int y, int width, int height) = 0;
    // A solid area (width x height pixels from x, y), drawn row by row with
    // the working pen, which keeps that colour afterwards.
    virtual void FillRectangle(int x, int y, int width, int height, Rgb colour) {
        SetPen(colour, 1, PenStyle::Solid);
        for (int row = 0; row < height; ++row) DrawLine(x, y + row, x + width, y + row);
    }
    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetTextColour(Rgb colour) = 0;
    // Top-left corner at (x, y), transparent background.
    virtual void DrawText(const std::string& text, int x, int y) = 0;
    // The width in pixels of text in the current font; 0 when the surface
    // cannot measure (then the fixed places stand).
    virtual int TextWidth(const std::string& text) {
        (void)text;
        return 0;
    }
    // A surface that keeps pictures between renders may hold the one every
    // render starts from (black and the graticule). RestoreLayer puts it
    // back and answers true when it was kept under this key; otherwise the
    // caller draws it and hands it to KeepLayer. The key names everything
    // the layer is drawn with, so a new colour draws it anew.
    virtual bool RestoreLayer(std::uint64_t key) {
        (void)key;
        return false;
    }
    virtual void KeepLayer(std::uint64_t key) { (void)key; }
};

}  // namespace qv
