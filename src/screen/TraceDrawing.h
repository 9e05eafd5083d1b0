#pragma once
// The time-domain traces: the three draw styles of live data, at the time
// base's own scale and zoomed, the roll display of the slow time bases and
// the straight-line traces of a played-back log.
#include "screen/DrawSurface.h"

namespace qv {

// Pixel row of a value on a trace whose zero line is at zeroY; an inverted
// channel mirrors it. Values are already in pixels. Values are first held
// within [low, high] (a fast time base's received range, so a curve cannot
// overshoot it), rows then within the graticule's rows top..bottom.
struct TraceRows {
    int zeroY = 180;
    bool inverted = false;
    double low = -1e9, high = 1e9;
    int top = 30, bottom = 330;
    int Row(double value) const;
    // The unclipped row lies outside top..bottom.
    bool OffGraticule(double value) const;
};

enum class DotShape { TwoByTwo, Column };

// Live data from p[0] on (the window's start) in draw style 0, 1 or 2;
// reads p[0] .. p[IntervalCount(step) + 2].
void DrawLiveTrace(DrawSurface& s, const int* p, int step, int drawStyle, const TraceRows& rows);

// Straight segments from v[k] to v[k + 1] (vector styles) or dots of the
// given shape (dot style), reading only v[0] .. v[available - 1];
// screenPairs pairs span the screen (TraceX).
void DrawStraightTrace(DrawSurface& s, const int* v, int available, int screenPairs, int drawStyle,
                       DotShape dots, const TraceRows& rows);

// A zoomed-in live window: count elements across the screen from v[0],
// reading only v[0] .. v[available - 1], in draw style 0, 1 or 2 as the
// time base's own scale draws them. Where an interval is wider than a
// column the curve style follows the spline through its neighbours and the
// stair style steps across it in equal steps, then jumps into the next
// sample; narrower intervals are straight segments, as there is no room
// for more.
void DrawZoomedTrace(DrawSurface& s, const int* v, int available, int count, int drawStyle, const TraceRows& rows);

// The roll display from sample 0, screenPairs of them across the screen:
// segments starting at rollPos - 1 .. rollPos + 10 are left out around the
// write position; dots leave the gap only when dotGap is set (the math
// trace).
void DrawRollTrace(DrawSurface& s, const int* v, int screenPairs, int drawStyle, int rollPos,
                   DotShape dots, bool dotGap, const TraceRows& rows);

}  // namespace qv
