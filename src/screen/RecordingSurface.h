#pragma once
// A drawing surface that keeps every primitive with the pen, font and text
// colour in force when it was drawn. Tests read the screen from it; the
// benchmark uses it to time the renderer without a display.
#include <string>
#include <vector>

#include "screen/DrawSurface.h"

namespace qv {

struct Primitive {
    enum class Kind { Clear, Line, Point, Rectangle, Ellipse, Text };
    Kind kind = Kind::Clear;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends; x1,y1 = point/origin; x2,y2 = size
    Rgb colour;                          // pen colour, or text colour for Text
    int penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;
    FontSpec font;                       // Text only
    std::string text;                    // Text only
};

class RecordingSurface : public DrawSurface {
public:
    void Clear() override;
    void SetPen(Rgb colour, int width, PenStyle style) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawPoint(int x, int y) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void DrawEllipse(int x, int y, int width, int height) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColour(Rgb colour) override;
    void DrawText(const std::string& text, int x, int y) override;

    const std::vector<Primitive>& Primitives() const { return m_primitives; }
    void Reset() { m_primitives.clear(); }

private:
    Primitive WithPen(Primitive::Kind kind) const;

    std::vector<Primitive> m_primitives;
    Rgb m_penColour;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    FontSpec m_font;
    Rgb m_textColour;
};

}  // namespace qv
