/*
 * Works out which elements of a block are on screen and describes them in text. A zoom becomes an
 * element count, and count and offset are clamped together so the window stays inside the block.
 * Anchoring and panning compute in 500ths of an element, the width of one screen column, and round
 * only at the end.
 */
#include "screen/TimeZoom.h"

#include <algorithm>
#include <cstdint>

#include "screen/UnitText.h"

namespace qv {

namespace {

std::string TimeText(double seconds) {
    return UnitText(seconds, {{0, " s", 3}, {-3, " ms", 2}, {-6, " us", 1}, {-9, " ns", 0}});
}

std::string RateText(double perSecond) {
    return UnitText(perSecond, {{6, " MS/s", 2}, {3, " kS/s", 1}, {0, " S/s", 1}});
}

}  // namespace

int ZoomedElements(int zoom, int step) {
    if (zoom <= 0) return NativeElements(step);
    return std::clamp(zoom, kZoomMinElements, kZoomBlockElements);
}

int ZoomIn(int zoom, int step) {
    const int now = ZoomedElements(zoom, step);
    int next = now;
    // The steps ascend, so walking them backwards finds the largest one below now. At 50 none is
    // left and the zoom stays; from 510 at 2 pixels per element the next is 250, the own scale,
    // hence 0.
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < now) {
            next = *it;
            break;
        }
    return next == NativeElements(step) ? 0 : next;
}

int ZoomOut(int zoom, int step) {
    const int now = ZoomedElements(zoom, step);
    int next = now;
    for (int s : kZoomSteps)
        if (s > now) {
            next = s;
            break;
        }
    return next == NativeElements(step) ? 0 : next;
}

ZoomWindow ZoomedWindow(int elements, int offset) {
    ZoomWindow w;
    w.count = std::clamp(elements, kZoomMinElements, kZoomBlockElements);
    w.offset = std::clamp(offset, 0, kZoomBlockElements - w.count);
    w.first = kZoomFirstElement + w.offset;
    // One element more ends the last segment, unless the block ends first: 100 elements give 101
    // at offset 0, but 100 at offset 410.
    w.available = std::min(w.count + 1, kZoomFirstElement + kZoomBlockElements - w.first);
    w.barBase = w.offset * 500 / kZoomBlockElements;
    w.barCount = std::max(w.count * 500 / kZoomBlockElements, 1);
    return w;
}

int ZoomAnchoredOffset(int offset, int from, int to, int x) {
    if (from <= 0 || to <= 0) return offset;
    const std::int64_t column = std::clamp(x, 10, 510) - 10;
    // The element under the column, in 500ths of an element, kept there.
    const std::int64_t anchor = static_cast<std::int64_t>(offset) * 500 + column * from;
    // Going from 250 to 100 elements at x = 260 with offset 0: 250 * 250 - 250 * 100 = 37500, so
    // offset 75, and element 125 stays under the column.
    const std::int64_t moved = anchor - column * to;
    const std::int64_t rounded = moved >= 0 ? (moved + 250) / 500 : -((-moved + 250) / 500);
    return static_cast<int>(std::clamp<std::int64_t>(rounded, 0, kZoomBlockElements - std::clamp(to, kZoomMinElements, kZoomBlockElements)));
}

int PannedOffset(int anchorOffset, int dx, int elements) {
    const std::int64_t moved = static_cast<std::int64_t>(dx) * elements;
    const std::int64_t steps = moved >= 0 ? (moved + 250) / 500 : -((-moved + 250) / 500);
    // Dragging right shows earlier elements: 50 units at 100 elements lower the offset by 10.
    const std::int64_t offset = static_cast<std::int64_t>(anchorOffset) - steps;
    const int count = std::clamp(elements, kZoomMinElements, kZoomBlockElements);
    return static_cast<int>(std::clamp<std::int64_t>(offset, 0, kZoomBlockElements - count));
}

bool OverTimeAxis(int x, int y) { return x >= 10 && x <= 510 && y >= 0 && y <= 330; }

std::string ZoomRecordText(double pairSeconds, int stretch, const ZoomWindow& window) {
    const int perPair = std::max(stretch, 1);
    // With a stretch of 5, pairs 10 ns apart give elements of 2 ns and a block of 102 pairs; the
    // rate still counts pairs.
    const double elementSeconds = pairSeconds / perPair;
    const int blockPairs = kZoomBlockElements / perPair;
    std::string text = RateText(pairSeconds > 0 ? 1.0 / pairSeconds : 0.0);
    text += "  block " + std::to_string(blockPairs) + " pairs, " + TimeText(kZoomBlockElements * elementSeconds);
    text += "  shown " + std::to_string(std::max(window.count / perPair, 1)) + " pairs, " +
            TimeText(window.count * elementSeconds) + " from " + TimeText(window.offset * elementSeconds);
    return text;
}

}  // namespace qv
