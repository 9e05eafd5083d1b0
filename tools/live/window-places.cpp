// window-places: where a place of the window's first layout (770 x 485) is
// in a window of another size, by the program's own layout rule
// (screen/ScreenScale): a control moves with the right column or the bottom
// row, a point on the scope screen moves with the picture's scale. Built and
// run by tools/live/window-size.sh, so that the live measurements click and
// read where the window really has its controls and its screen.
//
//   window-places WIDTH HEIGHT X Y [X Y]...
//       WIDTH x HEIGHT is the window's client area in layout units (pixels
//       at 96 DPI, as under Xvfb); prints "X' Y'" for each place given, and
//       last "scale S", the window's pixels per screen unit.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "screen/ScreenScale.h"

namespace {

bool Number(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

bool OnBaseScreen(int x, int y) {
    return x >= qv::kBasePanelX && x < qv::kBasePanelX + qv::kBasePanelWidth && y >= qv::kBasePanelY &&
           y < qv::kBasePanelY + qv::kBasePanelHeight;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc < 3 || argc % 2 != 1 || !Number(argv[1], width) || !Number(argv[2], height)) {
        std::fprintf(stderr, "usage: window-places WIDTH HEIGHT X Y [X Y]...\n");
        return 2;
    }
    const qv::FrameLayout layout = qv::LayoutFrame(width, height);
    const qv::PixelRect& panel = layout.screenPanel;
    const qv::ScreenScaling scaling = qv::ScaleScreen(panel.width, panel.height, 1.0, false);
    for (int i = 3; i + 1 < argc; i += 2) {
        int x = 0, y = 0;
        if (!Number(argv[i], x) || !Number(argv[i + 1], y)) {
            std::fprintf(stderr, "window-places: not a place: %s %s\n", argv[i], argv[i + 1]);
            return 2;
        }
        if (OnBaseScreen(x, y)) {
            // The first layout shows the picture at 1:1: the place is a
            // screen unit, and its middle in the larger picture is aimed at.
            const auto scaled = [&](int at, int origin) {
                return static_cast<int>(std::floor((at - origin + 0.5) * scaling.windowScale));
            };
            std::printf("%d %d\n", panel.x + scaling.originX + scaled(x, qv::kBasePanelX),
                        panel.y + scaling.originY + scaled(y, qv::kBasePanelY));
        } else {
            const qv::PixelRect placed = qv::PlaceControl(qv::PixelRect{x, y, 1, 1}, layout);
            std::printf("%d %d\n", placed.x, placed.y);
        }
    }
    std::printf("scale %g\n", scaling.windowScale);
    return 0;
}
