#include "screen/Graticule.h"

namespace qv {

void PaintGraticule(DrawSurface& s, Rgb grey) {
    s.Clear();
    s.SetPen(grey, 1, PenStyle::Solid);
    s.DrawRectangle(10, 30, 500, 300);
    s.DrawLine(10, 180, 510, 180);
    s.DrawLine(260, 30, 260, 330);
    for (int x = 20; x <= 500; x += 10) s.DrawLine(x, 177, x, 184);
    for (int y = 40; y <= 320; y += 10) s.DrawLine(257, y, 264, y);
    s.SetPen(grey, 1, PenStyle::Dotted);
    for (int y = 80; y <= 280; y += 50) s.DrawLine(10, y, 510, y);
    for (int x = 60; x <= 460; x += 50) s.DrawLine(x, 30, x, 330);
}

}  // namespace qv
