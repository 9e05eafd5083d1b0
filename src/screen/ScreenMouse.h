#pragma once
// Dragging the screen's objects with the left button: which handle a press
// grabs, how the grabbed object follows the pointer, and what a release
// applies. The window copies its members into this state, calls one of the
// three steps and copies the state back.
#include <array>

#include "model/FrontPanel.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

// One input channel's part: its zero marker, where it was last drawn, and
// (read only) whether the channel is inverted, which the trigger marker
// hanging on it follows.
struct MouseChannel {
    int zeroY = 180;
    bool zeroGrabbed = false;
    HitRect markerRect;
    bool invert = false;
};

struct ScreenMouseState {
    std::array<MouseChannel, kChannelCount> channels{};
    // Positions.
    int mathZeroY = 180;
    int triggerLevel = 0;
    int cursorX1 = 10, cursorX2 = 60, cursorY1 = 315, cursorY2 = 330;
    int hOffset = 0;
    int hOffsetFine = 0;
    // Grabbed and pressed flags.
    bool mathZeroGrabbed = false;
    bool triggerLevelGrabbed = false;
    bool cursorY1Grabbed = false, cursorY2Grabbed = false;
    bool cursorX1Grabbed = false, cursorX2Grabbed = false;
    bool hOffsetGrabbed = false;
    bool pageRightPressed = false, pageLeftPressed = false;
    // Pointer and anchors.
    bool isDragging = false;
    int mouseX = 0, mouseY = 0;
    int dragAnchorX = 0, dragAnchorY = 0;
    // Where the objects were last drawn.
    HitRect mathMarkerRect, triggerMarkerRect;
    HitRect cursorY1Rect, cursorY2Rect, cursorX1Rect, cursorX2Rect;
    HitRect hOffsetRect, pageRightRect, pageLeftRect;
    // Read only: what the trigger marker hangs on, and the pairs across the
    // last render's screen.
    int triggerSource = 0;  // 0 CH1, 1 CH2, 2 Line
    int screenPairs = 100;
};

// A left press at (px, py): starts a drag and grabs the first object hit.
void ScreenLeftDown(ScreenMouseState& st, int px, int py);
// Pointer moved: while a drag runs, every grabbed object follows it.
void ScreenMotion(ScreenMouseState& st, int px, int py);
// A left release: the grabbed objects take their last position and are let
// go, page arrows step the playback window. Returns true when the trigger
// marker was let go, so the instrument must get the new level.
bool ScreenLeftUp(ScreenMouseState& st, int px, int py);

// Log samples one page-arrow click moves the playback window: half a
// screen of screenPairs.
inline int PageStep(int screenPairs) { return screenPairs > 1 ? screenPairs / 2 : 1; }

}  // namespace qv
