#include "screen/Graticule.h"

namespace qv {

void PaintGraticule(DrawSurface& s, Rgb grey) {
    // The colour is all the picture is drawn with; the top bit tells a kept
    // graticule from a surface that has kept nothing.
    const std::uint64_t key = (std::uint64_t{1} << 32) | (std::uint64_t{grey.r} << 16) |
                              (std::uint64_t{grey.g} << 8) | grey.b;
    if (s.RestoreLayer(key)) return;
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
    s.KeepLayer(key);
}

}  // namespace qv
