#pragma once
// Copies what a render needs out of the main window's controls and members
// (GUI thread; the sample buffers under the data lock), and carries what
// the mouse handling shares with the window both ways.
#include "screen/ScreenMouse.h"
#include "screen/ScreenSnapshot.h"

class OrvelFrame;

namespace qv {

ScreenSnapshot TakeScreenSnapshot(OrvelFrame& frame);

ScreenMouseState ReadScreenMouseState(const OrvelFrame& frame);
void WriteScreenMouseState(OrvelFrame& frame, const ScreenMouseState& state);
// Keeps the hit rectangles a render recorded; the others keep their values.
void StoreHitRects(OrvelFrame& frame, const ScreenHitRects& rects);

}  // namespace qv
