#include "screen/ScreenMouse.h"

#include "screen/ScreenTables.h"
#include "screen/TimeZoom.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

// Positions are plain ints with no screen limit; only keep the arithmetic
// of far-off pointer values from overflowing.
int Diff(int a, int b) {
    // Widening first matters, since the difference of two ints may not fit an int.
    const std::int64_t v = static_cast<std::int64_t>(a) - b;
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The trigger hangs on a channel (not on the line).
bool OnChannel(const MouseTrigger& t) { return ByteOf(t.trigger.source) < kChannelCount; }

// Distance of the pointer from the row a marker rectangle is centred on.
int RowAnchor(const HitRect& r, int py) { return Diff(py, r.y + 7); }

void ApplyPosition(ScreenMouseState& st, const MouseTrigger& t, int px, int py) {
    const int row = Diff(py, st.dragAnchorY);
    const int column = Diff(px, st.dragAnchorX);
    for (MouseChannel& ch : st.channels)
        if (ch.zeroGrabbed) ch.zeroY = row;
    if (st.mathZeroGrabbed) st.mathZeroY = row;
    if (st.triggerLevelGrabbed && OnChannel(t)) {
        const int source = ByteOf(t.trigger.source);
        const int zeroY = st.channels[source].zeroY;
        t.trigger.level = t.inverted[source] ? Diff(zeroY, row) : Diff(row, zeroY);
    }
    if (st.cursorY1Grabbed) st.cursorY1 = row;
    if (st.cursorY2Grabbed) st.cursorY2 = row;
    if (st.cursorX1Grabbed) st.cursorX1 = column;
    if (st.cursorX2Grabbed) st.cursorX2 = column;
    // Zoomed, the POS marker stands on the bar's scale of the whole block.
    if (st.hOffsetGrabbed && !st.zoomed) st.hOffset = column;
    if (st.hOffsetGrabbed && st.zoomed)
        st.zoomOffset = ZoomedWindow(st.shownElements, static_cast<int>(static_cast<std::int64_t>(column) *
                                                                         kZoomBlockElements / 500))
                            .offset;
    if (st.panGrabbed) st.zoomOffset = PannedOffset(st.panAnchorOffset, column, st.shownElements);
}

}  // namespace

void ScreenLeftDown(ScreenMouseState& st, MouseTrigger trigger, int px, int py) {
    st.isDragging = true;
    st.mouseX = px;
    st.mouseY = py;

    struct RowObject {
        const HitRect& rect;
        bool& grabbed;
    };
    const RowObject zeroMarkers[] = {{st.channels[0].markerRect, st.channels[0].zeroGrabbed},
                                     {st.channels[1].markerRect, st.channels[1].zeroGrabbed},
                                     {st.mathMarkerRect, st.mathZeroGrabbed}};
    for (const RowObject& o : zeroMarkers) {
        if (o.rect.Contains(px, py)) {
            o.grabbed = true;
            st.dragAnchorY = RowAnchor(o.rect, py);
            return;
        }
    }
    // While the trigger follows the line, its old rectangle still swallows
    // the press, so a cursor handle under it cannot be grabbed there.
    if (st.triggerMarkerRect.Contains(px, py)) {
        if (OnChannel(trigger)) {
            st.triggerLevelGrabbed = true;
            st.dragAnchorY = RowAnchor(st.triggerMarkerRect, py);
        }
        return;
    }
    const RowObject yCursors[] = {{st.cursorY1Rect, st.cursorY1Grabbed}, {st.cursorY2Rect, st.cursorY2Grabbed}};
    for (const RowObject& o : yCursors) {
        if (o.rect.Contains(px, py)) {
            o.grabbed = true;
            st.dragAnchorY = RowAnchor(o.rect, py);
            return;
        }
    }
    const RowObject xCursors[] = {{st.cursorX1Rect, st.cursorX1Grabbed}, {st.cursorX2Rect, st.cursorX2Grabbed}};
    for (const RowObject& o : xCursors) {
        if (o.rect.Contains(px, py)) {
            o.grabbed = true;
            st.dragAnchorX = Diff(px, o.rect.x);
            return;
        }
    }
    if (st.hOffsetRect.Contains(px, py)) {
        st.hOffsetGrabbed = true;
        st.dragAnchorX = Diff(px, st.hOffsetRect.x - 10);  // px - m_hOffset
        return;
    }
    if (st.pageRightRect.Contains(px, py)) {
        st.pageRightPressed = true;
        return;
    }
    if (st.pageLeftRect.Contains(px, py)) {
        st.pageLeftPressed = true;
        return;
    }
    // A zoomed trace is taken by the graticule itself.
    if (st.zoomed && OverTimeAxis(px, py) && py >= 30) {
        st.panGrabbed = true;
        st.panAnchorOffset = st.shownOffset;
        st.dragAnchorX = px;
    }
}

void ScreenMotion(ScreenMouseState& st, MouseTrigger trigger, int px, int py) {
    if (!st.isDragging) return;
    st.mouseX = px;
    st.mouseY = py;
    ApplyPosition(st, trigger, px, py);
    if (st.hOffsetGrabbed) st.hOffsetFine = 0;
}

bool ScreenLeftUp(ScreenMouseState& st, MouseTrigger trigger, int px, int py) {
    st.isDragging = false;
    st.mouseX = px;
    st.mouseY = py;
    ApplyPosition(st, trigger, px, py);
    const bool triggerReleased = st.triggerLevelGrabbed;
    // The marker settles where the instrument will trigger: its 8-pixel step.
    if (triggerReleased && OnChannel(trigger))
        trigger.trigger.level = InstrumentTriggerLevel(trigger.trigger.level);
    for (MouseChannel& ch : st.channels) ch.zeroGrabbed = false;
    st.mathZeroGrabbed = false;
    st.triggerLevelGrabbed = false;
    st.cursorY1Grabbed = st.cursorY2Grabbed = false;
    st.cursorX1Grabbed = st.cursorX2Grabbed = false;
    st.hOffsetGrabbed = false;
    st.panGrabbed = false;

    const int page = PageStep(st.screenPairs);
    if (st.pageRightPressed) {
        st.hOffsetFine = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(st.hOffsetFine) + page, INT32_MAX));
        st.pageRightPressed = false;
    }
    if (st.pageLeftPressed) {
        st.hOffsetFine = static_cast<int>(std::max<std::int64_t>(static_cast<std::int64_t>(st.hOffsetFine) - page, INT32_MIN));
        st.pageLeftPressed = false;
    }
    return triggerReleased;
}

bool ZoomScreen(ScreenMouseState& st, bool in, int x) {
    if (!st.zoomable) return false;
    const int step = st.pixelsPerSample;
    const int from = ZoomedElements(st.zoom, step);
    const int zoom = in ? ZoomIn(st.zoom, step) : ZoomOut(st.zoom, step);
    const int to = ZoomedElements(zoom, step);
    if (to == from) return false;
    const int offset = ZoomAnchoredOffset(st.shownOffset, from, to, x);
    // Back at the own scale the POS marker takes the place zoomed to.
    if (zoom == 0)
        st.hOffset = offset;
    else
        st.zoomOffset = offset;
    st.zoom = zoom;
    // Until the next render shows it, the next step starts from here.
    st.shownElements = to;
    st.shownOffset = offset;
    st.zoomed = zoom != 0;
    return true;
}

bool UnzoomScreen(ScreenMouseState& st) {
    if (!st.zoomable || st.zoom == 0) return false;
    st.zoom = 0;
    st.hOffset = st.shownOffset;
    st.shownElements = NativeElements(st.pixelsPerSample);
    st.zoomed = false;
    return true;
}

bool PanScreen(ScreenMouseState& st, int direction) {
    if (!st.zoomable || !st.zoomed) return false;
    const int by = std::max(st.shownElements / 10, 1) * (direction < 0 ? -1 : 1);
    const ZoomWindow w = ZoomedWindow(st.shownElements, st.shownOffset + by);
    if (w.offset == st.shownOffset) return false;
    st.zoomOffset = st.shownOffset = w.offset;
    return true;
}

}  // namespace qv
