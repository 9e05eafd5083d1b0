/*
 * Stores drawing calls as a list of primitives in call order instead of showing them. The setters
 * only change the current pen, font and text colour, and each drawing call copies what applies to
 * it, so later changes do not alter earlier entries.
 */
#include "screen/RecordingSurface.h"

namespace qv {

Primitive RecordingSurface::WithPen(Primitive::Kind kind) const {
    Primitive p;
    p.kind = kind;
    p.colour = m_penColour;
    p.penWidth = m_penWidth;
    p.penStyle = m_penStyle;
    return p;
}

// Clearing is recorded like any other call and keeps the earlier entries. Reset is what empties
// the list.
void RecordingSurface::Clear() { m_primitives.push_back(WithPen(Primitive::Kind::Clear)); }

void RecordingSurface::SetPen(Rgb colour, int width, PenStyle style) {
    m_penColour = colour;
    m_penWidth = width;
    m_penStyle = style;
}

void RecordingSurface::DrawLine(int x1, int y1, int x2, int y2) {
    Primitive p = WithPen(Primitive::Kind::Line);
    p.x1 = x1; p.y1 = y1; p.x2 = x2; p.y2 = y2;
    m_primitives.push_back(p);
}

void RecordingSurface::DrawPoint(int x, int y) {
    Primitive p = WithPen(Primitive::Kind::Point);
    p.x1 = x; p.y1 = y;
    m_primitives.push_back(p);
}

void RecordingSurface::DrawRectangle(int x, int y, int width, int height) {
    Primitive p = WithPen(Primitive::Kind::Rectangle);
    // For rectangles and ellipses x2 and y2 hold the size, not the opposite corner.
    p.x1 = x; p.y1 = y; p.x2 = width; p.y2 = height;
    m_primitives.push_back(p);
}

void RecordingSurface::DrawEllipse(int x, int y, int width, int height) {
    Primitive p = WithPen(Primitive::Kind::Ellipse);
    p.x1 = x; p.y1 = y; p.x2 = width; p.y2 = height;
    m_primitives.push_back(p);
}

void RecordingSurface::SetFont(const FontSpec& font) { m_font = font; }

void RecordingSurface::SetTextColour(Rgb colour) { m_textColour = colour; }

void RecordingSurface::DrawText(const std::string& text, int x, int y) {
    // Text skips WithPen: its colour is the text colour, and the pen width and style keep their
    // defaults.
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.x1 = x; p.y1 = y;
    p.colour = m_textColour;
    p.font = m_font;
    p.text = text;
    m_primitives.push_back(p);
}

}  // namespace qv
