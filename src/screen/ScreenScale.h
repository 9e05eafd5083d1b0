#pragma once
// How big the scope screen is drawn. The renderer draws in the screen's own
// units (the 600 x 400 picture the instrument's program drew, graticule of
// 10 x 6 divisions of 50 units); the window shows that picture at a scale,
// and the picture in memory is made at the scale to device pixels, so a
// hairline stays one device pixel and texts are laid out at their size on
// the device instead of being magnified.
//
// A larger window shows the same ten by six divisions larger rather than
// more divisions at today's size: the time base and V/div are per division
// of the instrument's screen, a block fills exactly its ten divisions, and
// the handles, readouts and the strip keep their places on the picture.
//
// The front panel beside the screen keeps its layout: the column right of
// the screen moves with the window's right edge, the row below it with its
// bottom edge, and the screen panel takes what is between.

namespace qv {

// The picture in screen units.
constexpr int kScreenUnitsWidth = 600;
constexpr int kScreenUnitsHeight = 400;
// One division of the graticule in screen units.
constexpr int kDivisionUnits = 50;

// The window's first (and smallest) client area, and the screen panel in it,
// in the front panel's layout units (pixels at 96 DPI; the window converts).
constexpr int kBaseClientWidth = 770;
constexpr int kBaseClientHeight = 485;
constexpr int kBasePanelX = 5;
constexpr int kBasePanelY = 5;
constexpr int kBasePanelWidth = 600;
constexpr int kBasePanelHeight = 396;
// Controls that start at or right of this x move with the right edge; those
// at or below this y move with the bottom edge.
constexpr int kRightColumnX = kBasePanelX + kBasePanelWidth;
constexpr int kBottomRowY = kBasePanelY + kBasePanelHeight;

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct FrameLayout {
    PixelRect screenPanel;
    int shiftX = 0;  // how far the right column has moved
    int shiftY = 0;  // how far the bottom row has moved
};

// The layout for a client area; one smaller than the first is laid out as
// the first (the window does not shrink below it).
FrameLayout LayoutFrame(int clientWidth, int clientHeight);
// Full screen: the screen panel alone takes the whole client area.
FrameLayout LayoutFullScreen(int clientWidth, int clientHeight);
// Where a front-panel control laid out at `original` for the first size goes.
PixelRect PlaceControl(const PixelRect& original, const FrameLayout& layout);

struct ScreenScaling {
    // Screen units to the panel's (logical) pixels, and to device pixels.
    double windowScale = 1;
    double deviceScale = 1;
    // The picture's top-left corner in the panel, logical pixels.
    int originX = 0;
    int originY = 0;
    // The picture in device pixels (the picture in memory) and in logical ones.
    int deviceWidth = kScreenUnitsWidth;
    int deviceHeight = kScreenUnitsHeight;
    int logicalWidth = kScreenUnitsWidth;
    int logicalHeight = kScreenUnitsHeight;

    // Device pixels per division of the graticule.
    double DivisionPixels() const { return kDivisionUnits * deviceScale; }
    bool operator==(const ScreenScaling& o) const {
        return windowScale == o.windowScale && deviceScale == o.deviceScale && originX == o.originX &&
               originY == o.originY && deviceWidth == o.deviceWidth && deviceHeight == o.deviceHeight &&
               logicalWidth == o.logicalWidth && logicalHeight == o.logicalHeight;
    }
    bool operator!=(const ScreenScaling& o) const { return !(*this == o); }
};

// The scale of a screen panel of that size (logical pixels) on a device of
// contentScale device pixels per logical one. The panel of the first layout
// shows the picture at 1:1 as it always did (its last rows under the panel's
// edge). The device scale is rounded down to tenths, so that a division
// (50 units) and a tick (10 units) are whole device pixels and the
// graticule's lines are evenly spaced. centred puts the picture in the
// middle of the panel (full screen); otherwise it sits at the top left.
ScreenScaling ScaleScreen(int panelWidth, int panelHeight, double contentScale, bool centred);

// A position on the panel (logical pixels) in screen units.
int PanelToScreenUnits(int logical, int origin, double windowScale);

}  // namespace qv
