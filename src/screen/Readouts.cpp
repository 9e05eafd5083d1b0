/*
 * Draws the fixed furniture of the scope screen on a DrawSurface: the draggable markers, paging
 * arrows, overview bar, bottom strip of boxes, link figures and banners. Each function sets the
 * pen, font and text colour it needs, because the surface keeps the last ones set and text is
 * measured in the current font. Marker and arrow functions return the rectangle of the tag they
 * drew, in the same coordinates. Framed boxes and banners shorten their texts through FitText.
 * BannerShown, TopReadoutRow and DrawStatusBanner belong together: the first decides whether
 * readouts move down, the last paints what they make room for.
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

// A text of a framed box drawn from x, shortened to end before the frame's
// inner edge at right.
void DrawBoxText(DrawSurface& s, const std::string& text, int x, int y, int right) {
    // The font must be set before this call, since FitText measures with it. The strip rows are
    // only 12 pixels apart, so a text is cut, not wrapped.
    s.DrawText(FitText(s, text, right - x), x, y);
}

// Strip boxes: 45 high at y 345, framed with the 2-pixel pen.
constexpr int kStripY = 345, kStripHeight = 45;
// The first column the right side of the frame covers. With the 2-pixel pen, a box at 178 that is
// 80 wide has its side on columns 256 and 257, so text must end before 256.
int InnerRight(int left, int width) { return left + width - kFramePenWidth; }

void DrawChannelBox(DrawSurface& s, const ScreenSnapshot& snap, int channel, bool overRange) {
    const ScreenChannel& ch = snap.channels[channel];
    const ChannelLook& look = kChannelLooks[channel];
    const int left = look.stripBoxLeft;
    const int right = InnerRight(left, 80);
    const Rgb colour = snap.colours[look.colour];
    s.SetPen(colour, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(left, kStripY, 80, kStripHeight);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(colour);
    DrawBoxText(s, look.name, left + 5, 345, left + 45);
    // Over-range replaces only "ON": a channel that is off reads "OFF" whatever overRange says.
    DrawBoxText(s, !ch.on ? "OFF" : overRange ? "OVR" : "ON", left + 45, 345, right);
    DrawBoxText(s, ch.acCoupling ? "AC" : "DC", left + 5, 357, left + 45);
    if (ch.invert) DrawBoxText(s, "Inv", left + 45, 357, right);
    DrawBoxText(s, WithoutDiv(ch.voltsText), left + 5, 369, right);
}

}  // namespace

// The tip at column 510 points at the zero row, and the tag around the label spans rows z - 7 to z
// + 7. The returned rectangle covers the tag without the tip. Clamping zeroY first keeps these
// small offsets from overflowing.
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
    // The dot has its own pen width, so grabbing the marker changes the outline but not the dot.
    s.SetPen(colour, kZeroDotPenWidth, PenStyle::Solid);
    s.DrawEllipse(508, z - 2, 4, 4);
    return HitRect{520, z - 7, 30, 15, true};
}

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

// Rows grow downwards, so a positive level lies below the zero line unless the channel is
// inverted: zero at 150 and level 40 give row 190, or 110 inverted. The sum is made in 64 bits and
// clamped afterwards.
int TriggerRow(int zeroY, int triggerLevel, bool inverted) {
    const std::int64_t z = zeroY;
    return Coord(inverted ? z - triggerLevel : z + triggerLevel);
}

// Takes the row as TriggerRow returns it, already clamped, and offsets it without clamping again.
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
    const int inside = rect.width - 2;
    // The limit works out at 24 pixels, up to which the label stays at 560. A width of 26 gives
    // 556 + (28 - 26) / 2 = 557. Beyond 28 the max holds it at 556, just inside the left side.
    const int x = width > rect.x + rect.width - 560 - 1 ? rect.x + 1 + std::max(0, (inside - width) / 2) : 560;
    s.DrawText("TRIG", x, row - 7);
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
    s.DrawRectangle(px, 10, 30, 15);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("POS", px + 5, 10);
    return HitRect{px, 10, 30, 15, true};
}

// The thin line is the whole log, the thick one the window. Both base and count are pixels along
// the bar: base 100 and count 50 draw from 110 to 160.
void DrawOverviewBar(DrawSurface& s, int base, int count, Rgb colour) {
    s.SetPen(colour, 1, PenStyle::Solid);
    s.DrawLine(10, 3, 509, 3);
    s.SetPen(colour, 3, PenStyle::Solid);
    s.DrawLine(base + 10, 3, base + 10 + count, 3);
}

// Takes characters off the end until the rest plus a full stop fits in room. At 7 pixels a
// character, "Channel" in 30 pixels becomes "Cha." (28). A surface that measures 0, as
// PixelSurface does without a rasteriser, gets the text whole.
std::string FitText(DrawSurface& s, const std::string& text, int room) {
    const int width = s.TextWidth(text);
    if (width <= 0 || width <= room) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // A whole character off the end (a UTF-8 sequence: its continuation
        // bytes, then its first), then the spaces and full stop before the
        // one put there.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        // The first byte of the character goes here, after its continuation bytes. The check is
        // needed because a string of continuation bytes alone is already empty by now.
        if (!cut.empty()) cut.pop_back();
        while (!cut.empty() && (cut.back() == ' ' || cut.back() == '.')) cut.pop_back();
        if (cut.empty()) break;
        if (s.TextWidth(cut + ".") <= room) return cut + ".";
    }
    // Not even one character and its full stop fit, so nothing is drawn rather than something
    // crossing the frame.
    return std::string();
}

// Must stay true for exactly the cases in which DrawStatusBanner paints; otherwise readouts would
// sit under a banner or move down for none.
bool BannerShown(const ScreenSnapshot& snap) {
    return snap.hintCountdown > 0 || !snap.zeroCalValid || !snap.linkNotice.empty();
}

// A row already below the banner stays where it is.
int TopReadoutRow(const ScreenSnapshot& snap, int row) {
    return BannerShown(snap) ? std::max(row, kBelowBanner) : row;
}

HitRect DrawPageRightArrow(DrawSurface& s, Rgb colour, bool pressed, int y) {
    s.SetPen(colour, MarkerPenWidth(pressed), PenStyle::Solid);
    s.DrawRectangle(495, y, 15, 15);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(">", 500, y);
    return HitRect{495, y, 15, 15, true};
}

HitRect DrawPageLeftArrow(DrawSurface& s, Rgb colour, bool pressed, int y) {
    s.SetPen(colour, MarkerPenWidth(pressed), PenStyle::Solid);
    s.DrawRectangle(10, y, 15, 15);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("<", 15, y);
    return HitRect{10, y, 15, 15, true};
}

// Column 30 clears the left arrow's box, which ends at column 24.
void DrawTimeText(DrawSurface& s, const std::string& text, const std::string& courierFace, Rgb colour, int y) {
    s.SetFont(TimeTextFont(courierFace));
    s.SetTextColour(colour);
    s.DrawText(text, 30, y);
}

void DrawStatusStrip(DrawSurface& s, const ScreenSnapshot& snap, double timeBaseValue,
                     const std::array<bool, kChannelCount>& overRange, double mathVoltsPerDiv) {
    const DisplayColours& c = snap.colours;
    for (int channel = 0; channel < kChannelCount; ++channel) DrawChannelBox(s, snap, channel, overRange[channel]);

    const Rgb time = c[DisplayColour::Time];
    const int timeRight = InnerRight(178, 80);
    s.SetPen(time, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(178, kStripY, 80, kStripHeight);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(time);
    DrawBoxText(s, "Time", 183, 345, timeRight);
    if (!snap.fastTraceText.empty()) DrawBoxText(s, snap.fastTraceText, 183, 357, timeRight);
    DrawBoxText(s, WithoutDiv(snap.timeBaseText), 183, 369, timeRight);

    const Rgb trigger = c[DisplayColour::Trigger];
    const int triggerRight = InnerRight(263, 80);
    s.SetPen(trigger, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(263, kStripY, 80, kStripHeight);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(trigger);
    DrawBoxText(s, "Trigger", 268, 345, triggerRight);
    DrawBoxText(s, snap.triggerSourceLabel, 268, 357, 313);  // the edge mark stands from 313
    // The edge mark is drawn with the frame pen set above, so a SetPen in between would change it.
    // Row 380 is the low level and 365 the high one.
    if (snap.triggerRising) {
        s.DrawLine(313, 380, 318, 380);
        s.DrawLine(323, 365, 328, 365);
        s.DrawLine(318, 380, 323, 365);
    } else {
        s.DrawLine(313, 365, 318, 365);
        s.DrawLine(323, 380, 328, 380);
        s.DrawLine(318, 365, 323, 380);
    }

    const bool cursorBox = snap.cursorXOn || snap.cursorYOn;
    if (cursorBox) DrawCursorBox(s, snap, timeBaseValue);

    if (snap.mathOn) {
        const Rgb math = c[DisplayColour::Math];
        // Math takes the first place after the trigger box, or moves right when either cursor pair
        // has brought up the cursor box.
        const int x = cursorBox ? 514 : 346;
        const int right = InnerRight(x, 80);
        s.SetPen(math, kFramePenWidth, PenStyle::Solid);
        s.DrawRectangle(x, kStripY, 80, kStripHeight);
        s.SetFont(StripFont(snap.courierFace));
        s.SetTextColour(math);
        DrawBoxText(s, "Math", x + 5, 345, right);
        DrawBoxText(s, snap.mathFunctionLabel, x + 5, 357, right);
        // A scale of zero or less means there is none to show, and the line stays blank.
        if (mathVoltsPerDiv > 0) DrawBoxText(s, ScaleText(mathVoltsPerDiv), x + 5, 369, right);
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
    // The rate text alone decides: when it is empty, the failures and age are left out too.
    if (snap.linkRateText.empty()) return;
    s.SetFont(LinkHealthFont(snap.courierFace));
    s.SetTextColour(snap.named.gray);
    s.DrawText(snap.linkRateText, kLinkHealthX, 1);
    s.DrawText(snap.linkFailuresText, kLinkHealthX, 10);
    s.DrawText(snap.linkAgeText, kLinkHealthX, 19);
}

namespace {

// One banner: its bar and its text, shortened to stay on the bar.
void DrawBanner(DrawSurface& s, const ScreenSnapshot& snap, Rgb bar, const std::string& text) {
    // The bar is one wide line, so the pen width is its height. It is painted before the text,
    // which would otherwise be covered.
    s.SetPen(bar, kBannerPenWidth, PenStyle::Solid);
    s.DrawLine(kBannerLeft, kBannerRow, kBannerRight, kBannerRow);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(snap.named.white);
    DrawBoxText(s, text, kBannerTextX, kBannerTextY, kBannerRight);
}

}  // namespace

// All banners share one place, so the order of painting is their rank. With a hint and no
// calibration, the red bar goes over the gray one; a link notice suppresses the red and paints
// over the hint.
void DrawStatusBanner(DrawSurface& s, const ScreenSnapshot& snap) {
    if (snap.hintCountdown > 0) DrawBanner(s, snap, snap.named.gray, DrawStyleBannerText(snap.drawStyle));
    // The missing calibration outranks the hint and covers it; what the link
    // waits for is passing news and covers both while it lasts.
    if (!snap.zeroCalValid && snap.linkNotice.empty()) DrawBanner(s, snap, snap.named.red, kZeroCalMissingText);
    if (!snap.linkNotice.empty()) DrawBanner(s, snap, snap.named.gray, snap.linkNotice);
}

}  // namespace qv
