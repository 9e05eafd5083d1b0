/*
 * Draws the screen's markers, page arrows, boxes and banners at fixed pixel places on a
 * DrawSurface. Each function sets the pen, font and text colour it needs before it draws, because
 * the surface keeps them from one call to the next. The marker and arrow functions return the
 * rectangle in which a mouse press grabs or presses them, so the drawn place and the returned one
 * must change together. The status strip lays out its boxes from the snapshot and leaves the
 * cursor box to DrawCursorBox.
 */
#include "screen/Readouts.h"

#include <algorithm>
#include <cstdint>

#include "screen/ChannelLooks.h"
#include "screen/Cursors.h"
#include "screen/ReadoutText.h"
#include "screen/ScreenStyle.h"

namespace qv {

namespace {

// Positions are unbounded ints (a marker may be dragged anywhere); keep the
// arithmetic on them from overflowing, far outside the picture.
int Coord(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -100000, 100000)); }

// The three text rows stand at 345, 357 and 369, inside a box 45 pixels high. Only the left edge,
// the name and the colour differ between channels, and they come from kChannelLooks.
void DrawChannelBox(DrawSurface& s, const ScreenSnapshot& snap, int channel, bool overRange) {
    const ScreenChannel& ch = snap.channels[channel];
    const ChannelLook& look = kChannelLooks[channel];
    const int left = look.stripBoxLeft;
    const Rgb colour = snap.colours[look.colour];
    s.SetPen(colour, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(left, 345, 80, 45);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(colour);
    s.DrawText(look.name, left + 5, 345);
    // OFF is tested first, so a channel that is switched off does not say OVR even when overRange
    // is set.
    s.DrawText(!ch.on ? "OFF" : overRange ? "OVR" : "ON", left + 45, 345);
    s.DrawText(ch.acCoupling ? "AC" : "DC", left + 5, 357);
    if (ch.invert) s.DrawText("Inv", left + 45, 357);
    s.DrawText(WithoutDiv(ch.voltsText), left + 5, 369);
}

}  // namespace

// Draws a tag whose tip points at the zero line at column 510. The returned rectangle covers the
// tag's body from column 520 on, not the tip. Its top is 7 rows above the zero line, and
// ScreenLeftDown relies on that 7 to find the row again.
HitRect DrawChannelZeroMarker(DrawSurface& s, const char* label, int zeroY, Rgb colour, bool grabbed) {
    const int z = Coord(zeroY);
    s.SetPen(colour, MarkerPenWidth(grabbed), PenStyle::Solid);
    s.DrawLine(510, z, 520, z - 7);
    s.DrawLine(520, z - 7, 550, z - 7);
    s.DrawLine(510, z, 520, z + 7);
    s.DrawLine(520, z + 7, 550, z + 7);
    s.DrawLine(550, z - 7, 550, z + 7);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(label, 525, z - 7);
    // The dot gets its own pen width, so it looks the same whether or not the marker is grabbed.
    // Starting at 508 with a width of 4, it is centred on column 510, the tip.
    s.SetPen(colour, kZeroDotPenWidth, PenStyle::Solid);
    s.DrawEllipse(508, z - 2, 4, 4);
    return HitRect{520, z - 7, 30, 15, true};
}

// Uses the same body rectangle and the same 7-row offset as the channel markers, so the mouse code
// can treat all three zero markers alike.
HitRect DrawMathZeroMarker(DrawSurface& s, int zeroY, Rgb colour, bool grabbed) {
    const int z = Coord(zeroY);
    s.SetPen(colour, MarkerPenWidth(grabbed), PenStyle::Solid);
    s.DrawRectangle(520, z - 7, 30, 15);
    s.DrawLine(510, z, 520, z - 7);
    s.DrawLine(510, z, 520, z + 7);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("Math", 525, z - 7);
    return HitRect{520, z - 7, 30, 15, true};
}

// With the zero line at 180, a level of 40 gives row 220, or row 140 when inverted. ApplyPosition
// in the mouse code does the reverse, so the two must agree on the sign. The sum is made in 64
// bits and then limited by Coord.
int TriggerRow(int zeroY, int triggerLevel, bool inverted) {
    const std::int64_t z = zeroY;
    return Coord(inverted ? z - triggerLevel : z + triggerLevel);
}

// Expects a row already limited by TriggerRow, since it does plain int arithmetic on it.
HitRect DrawTriggerMarker(DrawSurface& s, int row, Rgb sourceColour, Rgb triggerColour, bool grabbed,
                          const std::string& levelText) {
    s.SetPen(sourceColour, MarkerPenWidth(grabbed), PenStyle::Solid);
    const HitRect rect{555, row - 7, 30, 15, true};
    s.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
    s.SetFont(MarkerFont());
    s.SetTextColour(sourceColour);
    // At some fonts "TRIG" is wider than the 25 pixels right of its place:
    // then it is centred in the tag so that it stays inside its frame.
    const int width = s.TextWidth("TRIG");
    // One pixel on each side is left for the frame, which gives 28 of the 30 pixels.
    const int inside = rect.width - 2;
    // The room right of column 560 is 555 + 30 - 560 - 1 = 24 pixels. A text 26 wide moves to 556
    // + (28 - 26) / 2 = 557, and one wider than 28 starts at 556.
    const int x = width > rect.x + rect.width - 560 - 1 ? rect.x + 1 + std::max(0, (inside - width) / 2) : 560;
    s.DrawText("TRIG", x, row - 7);
    // The level line stays one pixel wide even while the tag is grabbed, and takes the trigger
    // colour instead of the source channel's.
    s.SetPen(triggerColour, 1, PenStyle::Solid);
    s.DrawLine(10, row, 509, row);
    if (!levelText.empty()) {
        s.SetTextColour(sourceColour);
        s.DrawText(levelText, 462, row - 13);
    }
    return rect;
}

HitRect DrawPosMarker(DrawSurface& s, int hOffset, Rgb colour, bool grabbed) {
    // The raw offset, not the window base: the marker may stand beyond it.
    const int px = Coord(static_cast<std::int64_t>(hOffset) + 10);
    s.SetPen(colour, MarkerPenWidth(grabbed), PenStyle::Solid);
    // The rectangle stands 10 pixels right of the offset, at the graticule's left edge for offset
    // 0. ScreenLeftDown takes the same 10 off again when it sets the drag anchor.
    s.DrawRectangle(px, 10, 30, 15);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("POS", px + 5, 10);
    return HitRect{px, 10, 30, 15, true};
}

// The thin line stands for the full width and the thick part over it for the window. The thick
// line must come second to stay visible.
void DrawOverviewBar(DrawSurface& s, int base, int count, Rgb colour) {
    s.SetPen(colour, 1, PenStyle::Solid);
    s.DrawLine(10, 3, 509, 3);
    s.SetPen(colour, 3, PenStyle::Solid);
    s.DrawLine(base + 10, 3, base + 10 + count, 3);
}

// The returned box is where ScreenLeftDown looks for a press. The page itself turns on release, so
// the thicker pen shows the time between the two.
HitRect DrawPageRightArrow(DrawSurface& s, Rgb colour, bool pressed) {
    s.SetPen(colour, MarkerPenWidth(pressed), PenStyle::Solid);
    s.DrawRectangle(495, 30, 15, 15);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(">", 500, 30);
    return HitRect{495, 30, 15, 15, true};
}

HitRect DrawPageLeftArrow(DrawSurface& s, Rgb colour, bool pressed) {
    s.SetPen(colour, MarkerPenWidth(pressed), PenStyle::Solid);
    s.DrawRectangle(10, 30, 15, 15);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("<", 15, 30);
    return HitRect{10, 30, 15, 15, true};
}

void DrawTimeText(DrawSurface& s, const std::string& text, const std::string& courierFace, Rgb colour) {
    s.SetFont(TimeTextFont(courierFace));
    s.SetTextColour(colour);
    // Column 30 keeps the text clear of the left page arrow, whose box ends at column 25.
    s.DrawText(text, 30, 30);
}

// Boxes go from left to right, and the math box's place depends on whether the cursor box is
// shown.
void DrawStatusStrip(DrawSurface& s, const ScreenSnapshot& snap, double timeBaseValue,
                     const std::array<bool, kChannelCount>& overRange, double mathVoltsPerDiv) {
    const DisplayColours& c = snap.colours;
    for (int channel = 0; channel < kChannelCount; ++channel) DrawChannelBox(s, snap, channel, overRange[channel]);

    const Rgb time = c[DisplayColour::Time];
    s.SetPen(time, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(178, 345, 80, 45);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(time);
    s.DrawText("Time", 183, 345);
    if (!snap.fastTraceText.empty()) s.DrawText(snap.fastTraceText, 183, 357);
    s.DrawText(WithoutDiv(snap.timeBaseText), 183, 369);

    const Rgb trigger = c[DisplayColour::Trigger];
    s.SetPen(trigger, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(263, 345, 80, 45);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(trigger);
    s.DrawText("Trigger", 268, 345);
    s.DrawText(snap.triggerSourceLabel, 268, 357);
    // Rows grow downwards, so the rising edge runs from row 380 on the left up to row 365 on the
    // right. The falling edge mirrors it.
    if (snap.triggerRising) {
        s.DrawLine(313, 380, 318, 380);
        s.DrawLine(323, 365, 328, 365);
        s.DrawLine(318, 380, 323, 365);
    } else {
        s.DrawLine(313, 365, 318, 365);
        s.DrawLine(323, 380, 328, 380);
        s.DrawLine(318, 365, 323, 380);
    }

    // Only the first cursor of each pair decides this. Y2 or X2 alone does not open the box.
    const bool cursorBox = snap.cursorXOn || snap.cursorYOn;
    if (cursorBox) DrawCursorBox(s, snap, timeBaseValue);

    if (snap.mathOn) {
        const Rgb math = c[DisplayColour::Math];
        // Without a cursor box the math box moves into the free place right of the trigger box,
        // which ends at column 343.
        const int x = cursorBox ? 514 : 346;
        s.SetPen(math, kFramePenWidth, PenStyle::Solid);
        s.DrawRectangle(x, 345, 80, 45);
        s.SetFont(StripFont(snap.courierFace));
        s.SetTextColour(math);
        s.DrawText("Math", x + 5, 345);
        s.DrawText(snap.mathFunctionLabel, x + 5, 357);
        // Zero means there is no scale to name, and the third row stays empty.
        if (mathVoltsPerDiv > 0) s.DrawText(ScaleText(mathVoltsPerDiv), x + 5, 369);
    }
}

void DrawNameBox(DrawSurface& s, const std::string& courierFace) {
    s.SetPen(kNameBoxColour, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(513, 3, 80, 25);
    s.SetFont(NameBoxFont(courierFace));
    s.SetTextColour(kNameBoxColour);
    s.DrawText("Quarvix", 522, 7);
}

void DrawLinkHealth(DrawSurface& s, const ScreenSnapshot& snap) {
    // The rate text decides for all three lines: when it is empty, the failures and the age are
    // not drawn either.
    if (snap.linkRateText.empty()) return;
    s.SetFont(LinkHealthFont(snap.courierFace));
    s.SetTextColour(snap.named.gray);
    s.DrawText(snap.linkRateText, kLinkHealthX, 1);
    s.DrawText(snap.linkFailuresText, kLinkHealthX, 10);
    s.DrawText(snap.linkAgeText, kLinkHealthX, 19);
}

// All three messages use the same place, so the order of the blocks decides which one is seen.
void DrawStatusBanner(DrawSurface& s, const ScreenSnapshot& snap) {
    if (snap.hintCountdown > 0) {
        s.SetPen(snap.named.gray, kBannerPenWidth, PenStyle::Solid);
        // This line is the background of the text and must be drawn before it.
        s.DrawLine(110, 30, 410, 30);
        s.SetFont(StripFont(snap.courierFace));
        s.SetTextColour(snap.named.white);
        s.DrawText(DrawStyleBannerText(snap.drawStyle), 140, 21);
    }
    // The missing calibration outranks the hint and covers it; what the link
    // waits for is passing news and covers both while it lasts.
    if (!snap.zeroCalValid && snap.linkNotice.empty()) {
        s.SetPen(snap.named.red, kBannerPenWidth, PenStyle::Solid);
        s.DrawLine(110, 30, 410, 30);
        s.SetFont(StripFont(snap.courierFace));
        s.SetTextColour(snap.named.white);
        s.DrawText(kZeroCalMissingText, 140, 21);
    }
    if (!snap.linkNotice.empty()) {
        s.SetPen(snap.named.gray, kBannerPenWidth, PenStyle::Solid);
        s.DrawLine(110, 30, 410, 30);
        s.SetFont(StripFont(snap.courierFace));
        s.SetTextColour(snap.named.white);
        s.DrawText(snap.linkNotice, 140, 21);
    }
}

}  // namespace qv
