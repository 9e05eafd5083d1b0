// Markers, readouts, status strip, banner, cursors and the drawing order.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScreenTestSupport.h"
#include "screen/Readouts.h"

namespace qv {
namespace {

using namespace qv::test;

// The last field is true in each expected rectangle built here, so the tests need to spell out
// only the position and size.
HitRect Rect(int x, int y, int w, int h) { return HitRect{x, y, w, h, true}; }

// Each marker's rectangle starts 7 rows above the row it marks and is 15 high. CH1's zero line is
// at its default 180, so its top is 173. CH2's is set to 100, giving 93. The trigger sits at 180 +
// 20 = 200, giving 193.
TEST(HitRects, RecordedWhereTheObjectsWereDrawn) {
    ScreenSnapshot s;  // CH1 and CH2 on, trigger on CH1, cursors off
    s.channels[1].zeroY = 100;
    s.triggerLevel = 20;
    const Recorded r = Render(s);
    // The rectangles are optionals, so this has to stop the test before the lines below
    // dereference an empty one.
    ASSERT_TRUE(r.result.rects.channelMarkers[0] && r.result.rects.channelMarkers[1] && r.result.rects.triggerMarker);
    EXPECT_EQ(*r.result.rects.channelMarkers[0], Rect(520, 173, 30, 15));
    EXPECT_EQ(*r.result.rects.channelMarkers[1], Rect(520, 93, 30, 15));
    EXPECT_EQ(*r.result.rects.triggerMarker, Rect(555, 193, 30, 15));
    EXPECT_EQ(*r.result.rects.hOffset, Rect(10, 10, 30, 15));
    // An element that was not drawn has to leave its rectangle empty, otherwise the mouse could
    // grab something that is not on the screen.
    EXPECT_FALSE(r.result.rects.mathMarker);
    EXPECT_FALSE(r.result.rects.cursorX1 || r.result.rects.cursorY1);
    EXPECT_FALSE(r.result.rects.pageRight || r.result.rects.pageLeft);
}

// A surface that measures every text at one width, as a font would.
class MeasuringSurface : public RecordingSurface {
public:
    explicit MeasuringSurface(int width) : m_width(width) {}
    // The same width is returned whatever the text, so a case picks the measured width directly
    // and does not depend on an installed font.
    int TextWidth(const std::string&) override { return m_width; }

private:
    int m_width;
};

// The label normally starts at 560, 5 pixels inside the frame. Up to width 24 it ends at 584 at
// the latest and stays there. From 25 on the expected places are centred in the 30 pixel frame:
// 555 + (30 - 25) / 2 = 557, and 556 for width 28. Width 34 would centre at 553, left of the
// frame, so 556 is the lower limit. Width 0 means the surface gave no measure, and the label keeps
// its usual place.
TEST(TriggerMarker, TagTextStaysInsideItsFrameAtAWideFont) {
    struct Case {
        int width;  // of "TRIG" at the font in use
        int x;      // where it is drawn
    } cases[] = {{0, 560}, {20, 560}, {24, 560}, {25, 557}, {26, 557}, {28, 556}, {34, 556}};
    for (const Case c : cases) {
        MeasuringSurface s(c.width);
        // The marker is drawn directly, without a whole render, so TRIG is the only label to look
        // for and the row 100 is passed in as it is.
        const HitRect rect = DrawTriggerMarker(s, 100, kCh1, kTrig, false, "");
        EXPECT_EQ(rect, Rect(555, 93, 30, 15));  // the tag itself does not move
        const Primitive* text = FindText(s.Primitives(), "TRIG");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->x1, c.x) << "width " << c.width;
        // Whatever fits the frame (its lines at 555 and 584) stays inside it.
        if (c.width > 0 && c.width <= 28) {
            // A text wider than 28 cannot fit between 556 and 584, so this bound is checked only
            // up to that width; width 0 says nothing about the real extent.
            EXPECT_LE(text->x1 + c.width, 584) << "width " << c.width;
        }
    }
}

TEST(ZeroMarkers, TagLabelAndDot) {
    ScreenSnapshot s = Distinct(Quiet());
    s.channels[0].on = true;
    s.channels[0].zeroY = 150;
    s.channels[0].zeroGrabbed = true;
    const Recorded r = Render(s);
    const Primitive* label = FindText(r.all(), "CH1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, 525);
    EXPECT_EQ(label->y1, 143);
    EXPECT_EQ(label->colour, kCh1);
    EXPECT_EQ(label->font, (FontSpec{"Arial", 8, false}));
    // Grabbing the marker shows in the pen width, so selecting width 2 also proves that the
    // grabbed state reached the drawing.
    const auto tag = OfColour(r.all(), Kind::Line, kCh1, 2);  // grabbed: width 2
    ASSERT_GE(tag.size(), 5u);
    // The outline starts at its tip on the zero line, at (510, 150), and slants up to the box's
    // top left corner, 7 rows higher. The fifth line is the box's right edge, from 143 to 157.
    // These indexes depend on the order in which the outline is drawn.
    EXPECT_EQ(tag[0].x1, 510); EXPECT_EQ(tag[0].y1, 150); EXPECT_EQ(tag[0].x2, 520); EXPECT_EQ(tag[0].y2, 143);
    EXPECT_EQ(tag[4].x1, 550); EXPECT_EQ(tag[4].y1, 143); EXPECT_EQ(tag[4].x2, 550); EXPECT_EQ(tag[4].y2, 157);
    const auto dot = OfColour(r.all(), Kind::Ellipse, kCh1, 3);
    ASSERT_EQ(dot.size(), 1u);
    // For an ellipse x2 and y2 hold the size, not a second corner: 4 by 4 from (508, 148) puts the
    // centre at (510, 150), on the tip of the tag.
    EXPECT_EQ(dot[0].x1, 508); EXPECT_EQ(dot[0].y1, 148); EXPECT_EQ(dot[0].x2, 4); EXPECT_EQ(dot[0].y2, 4);
}

TEST(TriggerMarker, RowMirroredByInvert) {
    // The level is an offset from the source channel's zero line, added normally and subtracted
    // when that channel is inverted. With level 20, CH1 at its default 180 gives 200 or 160, and
    // CH2 at 100 gives 120 or 80.
    struct Case { int source; bool inverted; int row; };
    for (const Case c : {Case{0, false, 200}, Case{0, true, 160}, Case{1, false, 120}, Case{1, true, 80}}) {
        ScreenSnapshot s = Distinct(ScreenSnapshot{});
        s.channels[1].zeroY = 100;
        s.triggerSource = c.source;
        s.triggerLevel = 20;
        (c.source == 0 ? s.channels[0].invert : s.channels[1].invert) = c.inverted;
        const Recorded r = Render(s);
        const Primitive* trig = FindText(r.all(), "TRIG");
        ASSERT_NE(trig, nullptr);
        EXPECT_EQ(trig->y1, c.row - 7) << "source " << c.source << " inverted " << c.inverted;
        EXPECT_EQ(trig->x1, 560);
        EXPECT_EQ(trig->colour, c.source == 0 ? kCh1 : kCh2);  // marker in the source colour
        // The level line runs across the whole trace area at the same row as the tag; it has to be
        // mirrored along with it, or the two would disagree on an inverted channel.
        const auto level = OfColour(r.all(), Kind::Line, kTrig, 1);
        ASSERT_FALSE(level.empty());
        EXPECT_EQ(level[0].x1, 10); EXPECT_EQ(level[0].x2, 509);
        EXPECT_EQ(level[0].y1, c.row); EXPECT_EQ(level[0].y2, c.row);
    }
}

// Source 2 has no level to show, so the trigger tag goes but POS stays. At time bases 17 and 18
// both go, while 16 still has both. Playback brings POS back at 17, because there it moves through
// the log, but not the trigger.
TEST(TriggerMarker, AbsentOnLineAndAtTheRollTimeBases) {
    struct Case { int source; int timeBase; bool playback; bool trigger; bool pos; };
    const Case cases[] = {{2, 9, false, false, true},  {0, 17, false, false, false}, {1, 18, false, false, false},
                          {0, 16, false, true, true},  {0, 17, true, false, true}};
    for (const Case& c : cases) {
        // The snapshot keeps only a pointer to the log, so the log must outlive the render. It is
        // attached in every case, so that isPlayingBack alone decides whether it counts.
        const ArrayPlayback log(std::vector<int>(2000, 0), std::vector<int>(2000, 0));
        ScreenSnapshot s;
        s.triggerSource = c.source;
        s.timeBaseSelection = c.timeBase;
        s.isPlayingBack = c.playback;
        s.playback = &log;
                const Recorded r = Render(s);
        EXPECT_EQ(FindText(r.all(), "TRIG") != nullptr, c.trigger) << c.source << " " << c.timeBase;
        // The tag and its rectangle must come and go together, or the mouse would find a marker
        // that is not drawn or miss one that is.
        EXPECT_EQ(r.result.rects.triggerMarker.has_value(), c.trigger);
        EXPECT_EQ(FindText(r.all(), "POS") != nullptr, c.pos) << c.source << " " << c.timeBase;
        EXPECT_EQ(r.result.rects.hOffset.has_value(), c.pos);
    }
}

// The tag follows the offset unclamped, at 10 + 1000 = 1010, beyond the trace area. The thick bar
// is held back so that it ends at 510, which leaves it at 410 to 510 with its full 100 pixels.
TEST(PosMarker, RawOffsetWhileTheBarStaysInside) {
    ScreenSnapshot s = Distinct(Quiet());
    s.timeBaseSelection = 0;
    s.hOffset = 1000;
    const Recorded r = Render(s);
    const Primitive* pos = FindText(r.all(), "POS");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->x1, 1015);
    EXPECT_EQ(*r.result.rects.hOffset, Rect(1010, 10, 30, 15));
    const auto whole = OfColour(r.all(), Kind::Line, kTrig, 1);
    ASSERT_FALSE(whole.empty());
    const auto thick = OfColour(r.all(), Kind::Line, kTrig, 3);
    ASSERT_EQ(thick.size(), 1u);
    EXPECT_EQ(thick[0].x1, 410); EXPECT_EQ(thick[0].x2, 510); EXPECT_EQ(thick[0].y1, 3);
}

// The window starts at pair 1000, given wholly by the fine offset since hOffset stays 0. The last
// possible start is 4000 - 251 = 3749.
TEST(PlaybackReadouts, PageArrowsAndPosition) {
    const ArrayPlayback log(std::vector<int>(4000, 0), std::vector<int>(4000, 0));
    ScreenSnapshot s = Distinct(Quiet());
    s.isPlayingBack = true;
    s.playback = &log;
        s.hOffsetFine = 1000;
    s.recordTimeStep = 250;
    s.pageRightPressed = true;
    s.courierFace = "Mono Face";
    const Recorded r = Render(s);
    EXPECT_EQ(*r.result.rects.pageRight, Rect(495, 30, 15, 15));
    EXPECT_EQ(*r.result.rects.pageLeft, Rect(10, 30, 15, 15));
    const auto right = TextsAt(r.all(), 500, 30);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].text, ">");
    const auto thick = OfColour(r.all(), Kind::Rectangle, kTrig, 2);  // the pressed arrow and the Trigger box
    ASSERT_EQ(thick.size(), 2u);
    EXPECT_EQ(thick[0].x1, 495);
    // The unpressed left arrow, and the POS marker where the window is:
    // sample 1000 of 3749 possible starts, bar travel 469 (500 - 31).
    std::vector<int> thin;
    for (const auto& p : OfColour(r.all(), Kind::Rectangle, kTrig, 1)) thin.push_back(p.x1);
    EXPECT_NE(std::find(thin.begin(), thin.end(), 10), thin.end());
    // The bar has moved 1000 * 469 / 3749 = 125 pixels, and the trace area begins at 10, hence
    // 135.
    EXPECT_EQ(*r.result.rects.hOffset, Rect(135, 10, 30, 15));
    const auto left = TextsAt(r.all(), 15, 30);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text, "<");
    const auto position = TextsAt(r.all(), 30, 30);
    ASSERT_EQ(position.size(), 1u);
    // The time is the window's start times the record step in microseconds: 1000 * 250 = 250000,
    // shown as seconds with six decimals.
    EXPECT_EQ(position[0].text, "0.250000s");
    EXPECT_EQ(position[0].font, (FontSpec{"Mono Face", 20, false}));
    EXPECT_EQ(position[0].colour, kTrig);
}

TEST(RecordingTime, ShownWhileRecording) {
    ScreenSnapshot s = Distinct(Quiet());
    s.isRecording = true;
    s.recordedTime = 12345678;
    const auto texts = TextsAt(Render(s).all(), 30, 30);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "12.345678s");
    s.isRecording = false;
    // The recorded time is still set here, so the empty place shows that the flag decides and not
    // the value.
    EXPECT_TRUE(TextsAt(Render(s).all(), 30, 30).empty());
}

TEST(RecordingTime, AnHourLongRecordingDoesNotWrap) {
    // Past 2^31 microseconds (35.8 minutes) a 32-bit count went negative.
    ScreenSnapshot s = Distinct(Quiet());
    s.isRecording = true;
    // One hour in microseconds. Held in a signed 32-bit count this would turn into -694967296.
    s.recordedTime = 3600000000LL;
    const auto texts = TextsAt(Render(s).all(), 30, 30);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "3600.000000s");
}

// The strip drops the "/div" of the volts and time texts, while a text without it, such as "GND",
// is shown whole. A channel that is off keeps its box and its settings.
TEST(StatusStrip, BoxTexts) {
    ScreenSnapshot s;
    s.channels[0].voltsText = "500 mV/div";
    s.channels[1].voltsText = "GND";
    s.channels[0].acCoupling = true;
    s.channels[1].on = false;
    s.channels[1].invert = true;
    s.timeBaseText = "250 us/div";
    s.triggerSourceLabel = "Line";
    s.courierFace = "Mono Face";
    const Recorded r = Render(s);
    struct Case { int x, y; const char* text; };
    const Case cases[] = {{15, 345, "CH1"}, {55, 345, "ON"}, {15, 357, "AC"}, {15, 369, "500 mV"},
                          {99, 345, "CH2"}, {139, 345, "OFF"}, {99, 357, "DC"}, {139, 357, "Inv"},
                          {99, 369, "GND"}, {183, 345, "Time"}, {183, 369, "250 us"},
                          {268, 345, "Trigger"}, {268, 357, "Line"}};
    for (const Case& c : cases) {
        const auto at = TextsAt(r.all(), c.x, c.y);
        // Exactly one text at each place also rules out a second one drawn over it.
        ASSERT_EQ(at.size(), 1u) << c.text;
        EXPECT_EQ(at[0].text, c.text);
        EXPECT_EQ(at[0].font, (FontSpec{"Mono Face", 10, true}));
    }
    EXPECT_TRUE(TextsAt(r.all(), 55, 357).empty());  // CH1 not inverted
    const Primitive* name = FindText(r.all(), "Quarvix");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x1, 522); EXPECT_EQ(name->y1, 7);
    EXPECT_EQ(name->font, (FontSpec{"Mono Face", 11, true}));
    EXPECT_EQ(name->colour, (Rgb{0, 128, 255}));
}

TEST(StatusStrip, EdgeMarkFollowsTheEdgeToggle) {
    for (bool rising : {true, false}) {
        ScreenSnapshot s = Distinct(Quiet());
        s.triggerRising = rising;
        const auto lines = OfColour(Render(s).all(), Kind::Line, kTrig, 2);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2].x1, 318); EXPECT_EQ(lines[2].x2, 323);
        // Rows grow downwards, so a rising edge goes from 380 up to 365 and a falling one the
        // other way. The slanted stroke is the last of the mark's three lines.
        EXPECT_EQ(lines[2].y1, rising ? 380 : 365);
        EXPECT_EQ(lines[2].y2, rising ? 365 : 380);
    }
}

// Either pair of cursors alone is enough to open the cursor box. Without it the math box takes
// over its place at 346; with it, the math box moves to 514 so that the two do not overlap.
TEST(StatusStrip, MathBoxMovesBesideTheCursorBox) {
    struct Case { bool x, y; int mathX; bool cursorBox; };
    for (const Case c : {Case{true, false, 514, true}, Case{false, true, 514, true}, Case{false, false, 346, false}}) {
        ScreenSnapshot s;
        s.mathOn = true;
        s.cursorXOn = s.cursorX2On = c.x;
        s.cursorYOn = s.cursorY2On = c.y;
        const Recorded r = Render(s);
        const auto math = TextsAt(r.all(), c.mathX + 5, 345);
        ASSERT_EQ(math.size(), 1u) << c.x << c.y;
        EXPECT_EQ(math[0].text, "Math");
        EXPECT_EQ(FindText(r.all(), "Cursor") != nullptr, c.cursorBox);
    }
}

// The X cursors are 50 pixels apart, which is 250 us at time base 9 and 250 ns at 0, and the
// frequency is the inverse: 1 / 250 us = 4 kHz. The Y cursors are 15 rows apart at 50 rows a
// division, so 1 V/div gives 300 mV. A grounded channel has no scale and reads 0 mV.
TEST(CursorBox, TimeAndVoltageLines) {
    ScreenSnapshot s;
    s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
    s.cursorX1 = 10;
    s.cursorX2 = 60;
    s.cursorY1 = 315;
    s.cursorY2 = 330;
    s.channels[0].voltsIndex = 2;  // 1 V/div
    s.channels[1].voltsIndex = 6;  // GND
    s.cursorChannelLabel = "CH1";
    struct Case { int timeBase; int channel; const char* time; const char* volts; };
    const Case cases[] = {{9, 0, "250.00 us/4.00 kHz", "300 mV"}, {0, 0, "250.0 ns/4.00 MHz", "300 mV"},
                          {9, 1, "250.00 us/4.00 kHz", "0 mV"}};
    for (const Case& c : cases) {
        s.timeBaseSelection = c.timeBase;
        s.cursorChannel = c.channel;
        const Recorded r = Render(s);
        ASSERT_EQ(TextsAt(r.all(), 351, 357).size(), 1u);
        EXPECT_EQ(TextsAt(r.all(), 351, 357)[0].text, c.time);
        ASSERT_EQ(TextsAt(r.all(), 351, 369).size(), 1u);
        EXPECT_EQ(TextsAt(r.all(), 351, 369)[0].text, c.volts);
        // The heading comes from the label text in the snapshot, not from cursorChannel, so it
        // stays "CH1" in the case that measures channel 1 of the array.
        EXPECT_EQ(TextsAt(r.all(), 426, 345)[0].text, "CH1");
    }
    // 365 - 315 = 50 rows, one whole division: the reading changes from millivolts to volts with
    // two decimals.
    s.cursorY2 = 365;
    s.cursorChannel = 0;
    EXPECT_EQ(TextsAt(Render(s).all(), 351, 369)[0].text, "1.00 V");
    s.cursorYOn = s.cursorY2On = false;
    EXPECT_TRUE(TextsAt(Render(s).all(), 351, 369).empty());
}

// A Y handle is centred on its line, 7 rows above it: 315 gives 308 and 330 gives 323. An X handle
// starts at the cursor's own x, in the top row at 10, with its label 5 pixels further in.
TEST(Cursors, LinesHandlesAndRects) {
    ScreenSnapshot s = Quiet();
    s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
    s.cursorX2 = 200;
    s.cursorY1Grabbed = true;
    const Rgb y1{11, 12, 13};
    // Y1 gets a colour of its own so that the selections below find only its handle and its line.
    s.colours[DisplayColour::Y1] = y1;
    const Recorded r = Render(s);
    EXPECT_EQ(*r.result.rects.cursorY1, Rect(535, 308, 25, 15));
    EXPECT_EQ(*r.result.rects.cursorY2, Rect(535, 323, 25, 15));
    EXPECT_EQ(*r.result.rects.cursorX1, Rect(kStartCursorX1, 10, 25, 15));
    EXPECT_EQ(*r.result.rects.cursorX2, Rect(200, 10, 25, 15));
    // Grabbing thickens only the handle; the line across the screen keeps width 1.
    const auto handle = OfColour(r.all(), Kind::Rectangle, y1, 2);
    ASSERT_EQ(handle.size(), 1u);
    const auto line = OfColour(r.all(), Kind::Line, y1, 1);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].x1, 10); EXPECT_EQ(line[0].x2, 509); EXPECT_EQ(line[0].y1, 315);
    const Primitive* x2 = FindText(r.all(), "X2");
    ASSERT_NE(x2, nullptr);
    EXPECT_EQ(x2->x1, 205);
    EXPECT_EQ(x2->y1, 10);
}

// A surface whose font is 8 pixels a character (UTF-8 sequences count one).
class EightPixelSurface : public RecordingSurface {
public:
    explicit EightPixelSurface(bool measures = true) : m_measures(measures) {}
    int TextWidth(const std::string& text) override {
        // A width of 0 stands for a surface that cannot measure text.
        if (!m_measures) return 0;
        int n = 0;
        // UTF-8 continuation bytes have the top bits 10 and are skipped, so an accented letter of
        // two bytes still counts as one character.
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return 8 * n;
    }

private:
    bool m_measures;
};

// At 8 pixels a character, "ETS/interp." needs 88. A room of 72 holds nine characters, so eight of
// the text and the stop; one pixel less holds only eight. A letter and its stop need 16, so a room
// of 15 gives an empty text.
TEST(FitText, WholeWhenItFitsElseCutShortWithAFullStop) {
    struct Case { const char* text; int room; const char* fitted; };
    const Case cases[] = {
        {"Time", 32, "Time"},
        {"ETS/interp.", 88, "ETS/interp."},
        {"ETS/interp.", 72, "ETS/inte."},  // the Time box's room at the strip's font
        {"ETS/interp.", 71, "ETS/int."},
        {"Trigger on", 48, "Trigg."},     // the space before the stop goes
        {"Déclencheur", 40, "Décl."},      // whole characters of UTF-8
        {"Line", 15, ""},                   // not even one letter and its stop
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        EightPixelSurface s;
        EXPECT_EQ(FitText(s, c.text, c.room), c.fitted) << c.text << " in " << c.room;
    }
    EightPixelSurface blind(false);
    EXPECT_EQ(FitText(blind, "ETS/interp.", 10), "ETS/interp.") << "no measure: the fixed places stand";
}

TEST(StatusBanner, HintAndWarning) {
    // The expected texts are listed in drawing order, and their leading spaces are part of what is
    // drawn. Any countdown other than 0 shows the hint, whose words depend on the draw style and
    // not on the count.
    struct Case { int hint; bool calValid; int style; std::vector<std::string> texts; };
    const Case cases[] = {
        {3, true, 2, {"        Vector mode 2"}},
        {1, true, 0, {"          Dot mode"}},
        {2, true, 1, {"        Vector mode 1"}},
        {0, true, 1, {}},
        {0, false, 1, {"Zero level calibration missing"}},
        {3, false, 2, {"        Vector mode 2", "Zero level calibration missing"}},  // warning drawn over
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = Quiet();
        s.hintCountdown = c.hint;
        s.zeroCalValid = c.calValid;
        s.drawStyle = c.style;
        const Recorded r = Render(s);
        const auto texts = TextsAt(r.all(), kBannerTextX, kBannerTextY);
        ASSERT_EQ(texts.size(), c.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.texts[i]);
            EXPECT_EQ(texts[i].colour, (Rgb{255, 255, 255}));
        }
        const auto bars = Select(r.all(), [](const Primitive& p) { return p.kind == Kind::Line && p.penWidth == 14; });
        ASSERT_EQ(bars.size(), c.texts.size());
        if (!c.calValid) {
            // The warning is drawn last, so its red bar is the final one even when a hint is
            // showing too.
            EXPECT_EQ(bars.back().colour, (Rgb{255, 0, 0}));
        }
    }
}

TEST(DrawingOrder, ElementsFollowTheFixedSequence) {
    ScreenSnapshot s;
    s.mathOn = true;
    s.cursorYOn = true;
    s.hintCountdown = 1;
    s.isRecording = true;
    const Recorded r = Render(s);
    // The first match counts, since "CH1" and "Math" are drawn once as markers and again in the
    // status strip. A text that was not drawn gives -1.
    auto indexOf = [&](const std::string& text) {
        for (std::size_t i = 0; i < r.all().size(); ++i)
            if (r.all()[i].kind == Kind::Text && r.all()[i].text == text) return static_cast<int>(i);
        return -1;
    };
    const char* order[] = {"Y1", "CH1", "CH2", "Math", "TRIG", "POS", "0.000000s",
                           "        Vector mode 1", "Time", "Cursor", "Quarvix"};
    int previous = 0;
    for (const char* text : order) {
        const int at = indexOf(text);
        // The comparison is strict from 0 on, so a missing text fails here as well as one drawn
        // too early.
        EXPECT_GT(at, previous) << text;
        previous = at;
    }
}

}  // namespace
}  // namespace qv
