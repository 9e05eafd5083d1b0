#pragma once
// One whole scope screen from a snapshot, in its fixed drawing order:
// graticule, cursors, CH1 and CH2 (marker, trace, spectrum), math, trigger
// marker, POS marker with overview bar and page arrows, recording time,
// status banner, status strip and name box.
#include <optional>

#include "screen/DrawSurface.h"
#include "screen/ReferenceTrace.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

RenderResult RenderScope(const ScreenSnapshot& snap, DrawSurface& surface);

// The trace of a channel as the snapshot's screen shows it (the window of
// a live block, the roll display, the log's window), in volts at its
// scales, as a reference; none for a channel that is off or at "GND", and
// in XY mode.
std::optional<ReferenceTrace> ShownTraceAsReference(const ScreenSnapshot& snap, int channel);

}  // namespace qv
