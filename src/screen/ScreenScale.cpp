#include "screen/ScreenScale.h"

#include <algorithm>
#include <cmath>

namespace qv {

FrameLayout LayoutFrame(int clientWidth, int clientHeight) {
    FrameLayout layout;
    layout.shiftX = std::max(clientWidth - kBaseClientWidth, 0);
    layout.shiftY = std::max(clientHeight - kBaseClientHeight, 0);
    layout.screenPanel = PixelRect{kBasePanelX, kBasePanelY, kBasePanelWidth + layout.shiftX,
                                   kBasePanelHeight + layout.shiftY};
    return layout;
}

FrameLayout LayoutFullScreen(int clientWidth, int clientHeight) {
    FrameLayout layout;
    layout.screenPanel = PixelRect{0, 0, std::max(clientWidth, 1), std::max(clientHeight, 1)};
    return layout;
}

PixelRect PlaceControl(const PixelRect& original, const FrameLayout& layout) {
    PixelRect placed = original;
    if (original.x >= kRightColumnX) placed.x += layout.shiftX;
    if (original.y >= kBottomRowY) placed.y += layout.shiftY;
    return placed;
}

ScreenScaling ScaleScreen(int panelWidth, int panelHeight, double contentScale, bool centred) {
    ScreenScaling s;
    const double content = contentScale > 0 && std::isfinite(contentScale) ? contentScale : 1.0;
    // The first panel is 396 high and shows 396 of the picture's 400 rows:
    // that height is scale 1, and a larger panel scales from it.
    const double fit = std::min(static_cast<double>(panelWidth) / kBasePanelWidth,
                                static_cast<double>(panelHeight) / kBasePanelHeight);
    // Outside full screen the picture is never drawn smaller than today.
    double window = centred ? std::max(fit, 0.1) : std::max(fit, 1.0);
    // Tenths of a device pixel per unit, rounded down; a hair above each
    // tenth still counts as it (sizes that are exact multiples).
    const double device = std::max(std::floor(window * content * 10 + 1e-6) / 10, 0.1);
    s.deviceScale = device;
    s.windowScale = device / content;
    s.deviceWidth = static_cast<int>(std::lround(kScreenUnitsWidth * device));
    s.deviceHeight = static_cast<int>(std::lround(kScreenUnitsHeight * device));
    s.logicalWidth = static_cast<int>(std::lround(kScreenUnitsWidth * s.windowScale));
    s.logicalHeight = static_cast<int>(std::lround(kScreenUnitsHeight * s.windowScale));
    if (centred) {
        // The picture's bottom rows below the graticule's strip are as
        // clipped as on the first panel: centre what the panel shows.
        const int shownHeight = static_cast<int>(std::lround(kBasePanelHeight * s.windowScale));
        s.originX = std::max((panelWidth - s.logicalWidth) / 2, 0);
        s.originY = std::max((panelHeight - shownHeight) / 2, 0);
    }
    return s;
}

int PanelToScreenUnits(int logical, int origin, double windowScale) {
    if (!(windowScale > 0)) return logical - origin;
    return static_cast<int>(std::floor((logical - origin) / windowScale));
}

}  // namespace qv
