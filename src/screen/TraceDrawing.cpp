#include "screen/TraceDrawing.h"

#include <algorithm>
#include <cmath>

#include "dsp/Spline.h"
#include "screen/ScreenWindow.h"

namespace qv {

namespace {

// Far outside any picture, yet small enough for every drawing back end.
constexpr double kRowLimit = 100000;

void DrawDot(DrawSurface& s, int x, int y, DotShape shape) {
    s.DrawPoint(x, y);
    s.DrawPoint(x, y + 1);
    if (shape == DotShape::TwoByTwo) {
        s.DrawPoint(x + 1, y);
        s.DrawPoint(x + 1, y + 1);
    }
}

// The curve style: the interval of sample k carries the spline from p[1] to
// p[2], so it runs one sample ahead of the other styles.
void DrawCurveInterval(DrawSurface& s, const int* p, int x, int step, const TraceRows& rows) {
    int previousRow = rows.Row(p[1]);
    for (int j = 0; j <= step; ++j) {
        const double v = InterpolateSpline(p[0], p[1], p[2], p[3], static_cast<double>(j) / step);
        // Truncating before the row is worked out pulls both signs toward the zero line: with
        // zeroY 180, 2.7 gives row 178 and -2.7 gives 182. Without it 2.7 would land on 177.
        const int row = rows.Row(std::trunc(v));
        s.DrawLine(x + j, previousRow, x + j + 1, row);
        previousRow = row;
    }
}

// The stair style: equal steps of (B - A) / step, then the jump into B.
// Live data is drawn at 5 or 2 pixels per sample only.
void DrawStairInterval(DrawSurface& s, int a, int b, int x, int step, const TraceRows& rows) {
    // Integer division drops the remainder, and the final jump makes it up: from 0 to 23 at step
    // 5, d is 4, the levels are 0, 4, 8, 12, 16 and the jump goes to 23.
    const int d = (b - a) / step;
    auto level = [&](int i) { return rows.Row(static_cast<double>(a) + static_cast<double>(i) * d); };
    // Step 5 fills all 11 points: the start, two for each of four risers, and two at the end.
    int points[11][2];
    int n = 0;
    auto add = [&](int px, int py) {
        points[n][0] = px;
        points[n][1] = py;
        ++n;
    };
    add(x, level(0));
    if (step == 5) {
        for (int i = 1; i <= 4; ++i) {
            add(x + i, level(i - 1));
            add(x + i, level(i));
        }
        add(x + 5, level(4));
        add(x + 6, rows.Row(b));
    } else {
        add(x + 1, level(0));
        add(x + 1, level(1));
        add(x + 2, rows.Row(b));
    }
    for (int i = 1; i < n; ++i) s.DrawLine(points[i - 1][0], points[i - 1][1], points[i][0], points[i][1]);
}

// The curve style over a zoomed interval from x0 to x1: the spline from b
// to c through their neighbours a and d, a segment per column.
void DrawZoomedCurve(DrawSurface& s, int a, int b, int c, int d, int x0, int x1, const TraceRows& rows) {
    const int width = x1 - x0;
    int previousRow = rows.Row(b);
    for (int j = 1; j <= width; ++j) {
        const double v = InterpolateSpline(a, b, c, d, static_cast<double>(j) / width);
        const int row = rows.Row(std::trunc(v));
        s.DrawLine(x0 + j - 1, previousRow, x0 + j, row);
        previousRow = row;
    }
}

// The stair style over a zoomed interval: a step of (b - a) / width per
// column, then the jump into b, as the live style draws them.
void DrawZoomedStairs(DrawSurface& s, int a, int b, int x0, int x1, const TraceRows& rows) {
    const int width = x1 - x0;
    const double d = static_cast<double>((b - a) / width);
    auto level = [&](int i) { return rows.Row(static_cast<double>(a) + i * d); };
    int x = x0, y = level(0);
    for (int i = 1; i < width; ++i) {
        s.DrawLine(x, y, x0 + i, y);
        x = x0 + i;
        const int next = level(i);
        if (next != y) s.DrawLine(x, y, x, next);
        y = next;
    }
    s.DrawLine(x, y, x1, y);
    s.DrawLine(x1, y, x1 + 1, rows.Row(b));
}

}  // namespace

int TraceRows::Row(double value) const {
    value = std::clamp(value, low, high);
    double row = inverted ? zeroY + value : zeroY - value;
    // The limits come before the cast because converting an out-of-range double to int is
    // undefined. A NaN passes through clamp, fails this comparison and ends on the top row.
    if (!(row > -kRowLimit)) row = -kRowLimit;  // also a value that is not a number
    if (row > kRowLimit) row = kRowLimit;
    return std::clamp(static_cast<int>(row), top, bottom);
}

bool TraceRows::OffGraticule(double value) const {
    // Tests the raw value, without low and high, so it can be true for a value Row would hold
    // inside the graticule.
    const double row = inverted ? zeroY + value : zeroY - value;
    return !(row >= top && row <= bottom);
}

void DrawLiveTrace(DrawSurface& s, const int* p, int step, int drawStyle, const TraceRows& rows) {
    const int n = IntervalCount(step);
    for (int k = 0; k < n; ++k) {
        const int x = kTraceLeft + k * step;
        if (drawStyle == 1)
            DrawCurveInterval(s, p + k, x, step, rows);
        else if (drawStyle == 2)
            DrawStairInterval(s, p[k], p[k + 1], x, step, rows);
        else
            DrawDot(s, x, rows.Row(p[k]), DotShape::TwoByTwo);
    }
}

void DrawStraightTrace(DrawSurface& s, const int* v, int available, int screenPairs, int drawStyle,
                       DotShape dots, const TraceRows& rows) {
    const int n = ScreenIntervals(screenPairs);
    for (int k = 0; k < n; ++k) {
        const int x = TraceX(k, screenPairs);
        if (drawStyle == 1 || drawStyle == 2) {
            // A segment also needs the sample after it, so with 100 available the last line starts
            // at k = 98, while dots go on to k = 99.
            if (k + 1 >= available) break;
            s.DrawLine(x, rows.Row(v[k]), TraceX(k + 1, screenPairs), rows.Row(v[k + 1]));
        } else {
            if (k >= available) break;
            DrawDot(s, x, rows.Row(v[k]), dots);
        }
    }
}

void DrawZoomedTrace(DrawSurface& s, const int* v, int available, int count, int drawStyle, const TraceRows& rows) {
    if (drawStyle != 1 && drawStyle != 2) {
        DrawStraightTrace(s, v, available, count, drawStyle, DotShape::TwoByTwo, rows);
        return;
    }
    const int n = ScreenIntervals(count);
    for (int k = 0; k < n && k + 1 < available; ++k) {
        const int x0 = TraceX(k, count), x1 = TraceX(k + 1, count);
        if (x1 - x0 < 2) {
            s.DrawLine(x0, rows.Row(v[k]), x1, rows.Row(v[k + 1]));
        } else if (drawStyle == 1) {
            // The block's own samples stand beside its ends.
            const int before = v[k > 0 ? k - 1 : k], after = v[k + 2 < available ? k + 2 : k + 1];
            DrawZoomedCurve(s, before, v[k], v[k + 1], after, x0, x1, rows);
        } else {
            DrawZoomedStairs(s, v[k], v[k + 1], x0, x1, rows);
        }
    }
}

void DrawRollTrace(DrawSurface& s, const int* v, int screenPairs, int drawStyle, int rollPos,
                   DotShape dots, bool dotGap, const TraceRows& rows) {
    const int n = ScreenIntervals(screenPairs);
    for (int k = 0; k < n; ++k) {
        // With rollPos 50 the gap covers k = 49 to 60. It does not wrap round at either edge of
        // the screen.
        const bool inGap = k >= rollPos - 1 && k <= rollPos + 10;
        const int x = TraceX(k, screenPairs);
        if (drawStyle == 1 || drawStyle == 2) {
            // The last segment reads v[n], so line styles need one sample more than dots.
            if (!inGap) s.DrawLine(x, rows.Row(v[k]), TraceX(k + 1, screenPairs), rows.Row(v[k + 1]));
        } else if (!(dotGap && inGap)) {
            DrawDot(s, x, rows.Row(v[k]), dots);
        }
    }
}

}  // namespace qv
