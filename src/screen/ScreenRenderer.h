#pragma once
// One whole scope screen from a snapshot, in its fixed drawing order:
// graticule, cursors, CH1 and CH2 (marker, trace, spectrum), math, trigger
// marker, POS marker with overview bar and page arrows, recording time,
// status banner, status strip and name box.
#include "screen/DrawSurface.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

RenderResult RenderScope(const ScreenSnapshot& snap, DrawSurface& surface);

}  // namespace qv
