#pragma once
// Horizontal zoom and position over a whole live block (running, Single and
// stopped alike). A block holds elements 2..511 of the trace (pair 0 carries
// its length, pair 1 is never shown): 510 of them, against the 100 or 250 the
// ten divisions show at the time base's own scale. The zoom is how many
// elements the ten divisions show, in steps from one element per 10 units
// to the whole block; 0 is the time base's own scale, drawn exactly as the
// screen always drew it. The position is the first element shown, counted
// from element 2 (the POS marker's offset, as at the own scale).
//
// The roll display and a played-back log keep their own windows and paging;
// the zoom leaves them alone.
#include <string>

namespace qv {

constexpr int kZoomFirstElement = 2;
constexpr int kZoomBlockElements = 510;
// One element per 10 screen units at the most.
constexpr int kZoomMinElements = 50;
// The steps of the wheel and the keys, elements across the ten divisions.
constexpr int kZoomSteps[] = {50, 100, 250, kZoomBlockElements};

// Elements across the screen at the time base's own scale (step pixels per
// element).
inline int NativeElements(int step) { return step > 0 ? 500 / step : 250; }
// The elements a zoom shows: the own scale's for 0.
int ZoomedElements(int zoom, int step);

// The zoom after one step in (fewer elements) or out (more), from what is
// shown now; a step that reaches the own scale gives 0.
int ZoomIn(int zoom, int step);
int ZoomOut(int zoom, int step);

// The window a zoom shows: first element, count, and the overview bar's
// part (0..500 of the bar).
struct ZoomWindow {
    int offset = 0;  // first element shown - 2, within 0..510 - count
    int first = kZoomFirstElement;
    int count = kZoomBlockElements;
    // Elements the trace may read from first on (one past the last shown
    // where the block has it).
    int available = kZoomBlockElements;
    int barBase = 0;
    int barCount = 500;
};
ZoomWindow ZoomedWindow(int elements, int offset);

// The offset that keeps the element under screen column x (10..510) where
// it is when the elements shown change from `from` to `to`.
int ZoomAnchoredOffset(int offset, int from, int to, int x);
// The offset after a drag of dx screen units across the traces (the trace
// follows the pointer).
int PannedOffset(int anchorOffset, int dx, int elements);
// Whether a point of the screen is over the time axis: the traces' columns
// from the overview bar down to the graticule's bottom.
bool OverTimeAxis(int x, int y);

// The record line below the graticule while zoomed: the sample rate, the
// block (pairs and time) and the part shown (pairs, time, where it starts
// after the block's first shown element).
// pairSeconds: seconds between received pairs; stretch: trace elements per
// received pair (the fast time bases).
std::string ZoomRecordText(double pairSeconds, int stretch, const ZoomWindow& window);

}  // namespace qv
