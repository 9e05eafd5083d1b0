#pragma once
// Dragging the screen's objects with the left button: which handle a press
// grabs, how the grabbed object follows the pointer, and what a release
// applies. The window keeps one ScreenMouseState, its renders store the hit
// rectangles in it, and its mouse handlers call the three steps on it with
// the trigger of its front panel.
#include <array>

#include "model/FrontPanel.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

// One input channel's part: its zero marker and where it was last drawn.
struct MouseChannel {
    int zeroY = 180;
    bool zeroGrabbed = false;
    HitRect markerRect;
};

struct ScreenMouseState {
    std::array<MouseChannel, kChannelCount> channels{};
    // Positions.
    int mathZeroY = 180;
    int cursorX1 = kStartCursorX1, cursorX2 = kStartCursorX2, cursorY1 = kStartCursorY1, cursorY2 = kStartCursorY2;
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
    // The pairs across the last render's screen, which a page arrow steps
    // half of.
    int screenPairs = 100;
    // The horizontal zoom of live blocks (screen/TimeZoom.h): elements
    // across the screen, 0 the time base's own scale, and the first element
    // shown while zoomed (hOffset keeps the own scale's position). The last
    // render's window, its pixels per sample and whether the zoom applied
    // to what it showed.
    int zoom = 0;
    int zoomOffset = 0;
    int shownOffset = 0;
    int shownElements = 100;
    int pixelsPerSample = 5;
    bool zoomable = false;
    bool zoomed = false;
    // A drag across a zoomed trace moves the window: where it started.
    bool panGrabbed = false;
    int panAnchorOffset = 0;
};

// One step of the zoom in or out, keeping the element under screen column x
// where it is; false when there is no step that way (or the zoom does not
// apply to what is shown).
bool ZoomScreen(ScreenMouseState& st, bool in, int x);
// Back to the time base's own scale, keeping the window's start.
bool UnzoomScreen(ScreenMouseState& st);
// Moves a zoomed window by a tenth of what is shown, left (-1) or right (1).
bool PanScreen(ScreenMouseState& st, int direction);

// The front panel's part of a drag, which the drag state does not keep:
// the trigger marker hangs on the source channel's zero line (upside down
// when that channel is inverted), and dragging it moves the trigger level.
// The trigger is the caller's own; the steps read its source and write its
// level there.
struct MouseTrigger {
    Trigger& trigger;
    std::array<bool, kChannelCount> inverted{};  // each channel's Inv
};

// A left press at (px, py): starts a drag and grabs the first object hit.
void ScreenLeftDown(ScreenMouseState& st, MouseTrigger trigger, int px, int py);
// Pointer moved: while a drag runs, every grabbed object follows it.
void ScreenMotion(ScreenMouseState& st, MouseTrigger trigger, int px, int py);
// A left release: the grabbed objects take their last position and are let
// go, page arrows step the playback window. Returns true when the trigger
// marker was let go, so the instrument must get the new level.
bool ScreenLeftUp(ScreenMouseState& st, MouseTrigger trigger, int px, int py);

// Log samples one page-arrow click moves the playback window: half a
// screen of screenPairs.
inline int PageStep(int screenPairs) { return screenPairs > 1 ? screenPairs / 2 : 1; }

}  // namespace qv
