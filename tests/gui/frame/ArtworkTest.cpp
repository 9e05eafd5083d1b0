// Painted tab captions and colour strips, and the pictures built into the
// program.
#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelResources.h"

namespace {

// Which pixels of an image carry caption text: bright against the tab colour.
struct Mask {
    int w = 0, h = 0;
    // Row by row, one entry a pixel, holding 1 for text and 0 otherwise. Count() looks for the
    // value 1, so no other non-zero value may be stored.
    std::vector<char> on;
    // Does no range check: x must lie in 0..w-1 and y in 0..h-1. Without the check on x, a column
    // past the right edge would read the start of the next row.
    bool At(int x, int y) const { return on[static_cast<size_t>(y * w + x)] != 0; }
};

// A pixel counts as text when all three channels exceed 200. White passes, while tab colours fail
// on at least one channel: (255, 0, 0) on green and blue, (100, 180, 180) on all three. A new tab
// colour with every channel above 200 would turn the whole tab into text.
Mask TextMask(const wxImage& image) {
    Mask m;
    m.w = image.GetWidth();
    m.h = image.GetHeight();
    m.on.resize(static_cast<size_t>(m.w * m.h));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.on[static_cast<size_t>(y * m.w + x)] =
                image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
    return m;
}

// Smallest rectangle around the text, with all four edges inclusive, so a width is right - left +
// 1. The starting values are inverted: the first text pixel replaces all four, as any real
// coordinate is below 1 << 20 and above -1.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

// Without any text pixel the box keeps its inverted start values, so callers test Empty() before
// they use the edges as coordinates.
Box Bounds(const Mask& m) {
    Box b;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.At(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// Pixels that differ between two masks once their boxes are aligned.
int Mismatch(const Mask& a, const Mask& b) {
    // An empty mask needs no special case. Its left edge is 1 << 20, so the range checks below
    // read it as blank and the result is the other mask's pixel count. With two empty masks w and
    // h are negative, the loops do not run and the result is 0.
    const Box ba = Bounds(a), bb = Bounds(b);
    // The larger of the two extents is scanned, so text that sticks out of the smaller box counts
    // as a difference. Columns 3 to 10 give 10 - 3 + 1 = 8.
    const int w = std::max(ba.right - ba.left, bb.right - bb.left) + 1;
    const int h = std::max(ba.bottom - ba.top, bb.bottom - bb.top) + 1;
    int diff = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ax = ba.left + x, ay = ba.top + y, bx = bb.left + x, by = bb.top + y;
            // The scan can run past the image whose box is smaller. Only the upper bounds need a
            // check, because the box edges are never negative.
            const bool va = ax < a.w && ay < a.h && a.At(ax, ay);
            const bool vb = bx < b.w && by < b.h && b.At(bx, by);
            diff += va != vb;
        }
    return diff;
}

int Count(const Mask& m) { return static_cast<int>(std::count(m.on.begin(), m.on.end(), 1)); }

// The caption written left to right in the tab font, for comparison.
Mask HorizontalCaption(const wxString& caption) {
    // Six characters of about 8 pixels plus the margin of 2 need some 50 pixels, well inside 120.
    // The margin does not affect the comparison, since Mismatch() aligns the boxes first.
    wxBitmap bitmap(120, 30);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    // A new bitmap has undefined contents. Without clearing it, stray bright pixels could end up
    // in the mask.
    dc.Clear();
    // Face, size and weight have to agree with what the frame paints on its tabs, or the glyph
    // comparison fails for both directions of rotation.
    dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                      "Courier New"));
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(caption, 2, 2);
    // The bitmap is taken out of the DC before it is read, since a bitmap still selected into a DC
    // may not be converted reliably on every platform.
    dc.SelectObject(wxNullBitmap);
    return TextMask(bitmap.ConvertToImage());
}

// Counts exact matches only, so edge pixels blended between text and background are left out.
int CountColour(const wxImage& image, const wxColour& c) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() &&
                 image.GetBlue(x, y) == c.Blue();
    return n;
}

// Reads the bitmap set for the normal state, not what is on screen, so a disabled button yields
// its full colours.
wxImage Picture(wxBitmapButton* button) { return button->GetBitmapLabel().ConvertToImage(); }

class ArtworkTest : public qvtest::FrameTest {};

struct CaptionCase {
    const char* caption;
    wxBitmapButton* OrvelFrame::*button;
    int height;
    wxColour colour;
    // For "Cursor" this is 50 / 2 + 4 * 6 = 49, for "CH1" 46 / 2 + 4 * 3 = 35.
    int start;  // y of the caption's first character: h / 2 + 4 n
};

TEST_F(ArtworkTest, CaptionsReadBottomToTopFromTheirReferencePoint) {
    const CaptionCase cases[] = {
        {"Cursor", OrvelFrameProbe::Member::m_cursorTab, 50, wxColour(100, 180, 180), 49},
        {"CH1", OrvelFrameProbe::Member::m_ch1Tab, 46, wxColour(255, 0, 0), 35},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.caption);
        const wxImage image = Picture(frame->*c.button);
        ASSERT_TRUE(image.IsOk());
        // The size is asserted, not just expected, because the corner check below reads column 15.
        ASSERT_EQ(image.GetWidth(), 16);
        ASSERT_EQ(image.GetHeight(), c.height);
        // Corners and most of the tab are the plain colour.
        EXPECT_EQ(wxColour(image.GetRed(15, 0), image.GetGreen(15, 0), image.GetBlue(15, 0)), c.colour);
        EXPECT_GT(CountColour(image, c.colour), image.GetWidth() * image.GetHeight() / 2);

        const Mask tab = TextMask(image);
        const Box box = Bounds(tab);
        // The position checks below would compare against the start values of an empty box, so
        // stop here if no text was found.
        ASSERT_FALSE(box.Empty());
        // The first character starts at the reference point and the caption
        // runs upwards, about 8 pixels a character.
        const int n = static_cast<int>(std::string(c.caption).size());
        // Rows grow downwards, so the first character of upward text sits at the bottom of the
        // box. Together with the next check this accepts rows 46 to 49 for "Cursor" and 32 to 35
        // for "CH1".
        EXPECT_LE(box.bottom, c.start);
        EXPECT_GE(box.bottom, c.start - 3);
        // "Cursor" should span 48 rows and "CH1" 24, each give or take 4.
        EXPECT_NEAR(box.bottom - box.top + 1, 8 * n, 4);
        // The text's top edge lies at x = 0: ascent space left of the glyphs.
        EXPECT_LT(box.left, 6);

        // Turned a quarter to the left, the horizontal caption matches; turned
        // to the right (reading top to bottom) it does not.
        const Mask flat = HorizontalCaption(c.caption);
        // Turns the mask back into a black and white image so that wxImage can rotate it. 255 and
        // 0 lie on either side of the threshold in TextMask(), so no pixel changes its class on
        // the way.
        const wxImage flatImage = [&] {
            wxImage img(flat.w, flat.h);
            for (int y = 0; y < flat.h; ++y)
                for (int x = 0; x < flat.w; ++x) {
                    const unsigned char v = flat.At(x, y) ? 255 : 0;
                    img.SetRGB(x, y, v, v, v);
                }
            return img;
        }();
        // The argument of Rotate90() means clockwise, so false gives the bottom-to-top reading.
        const Mask ccw = TextMask(flatImage.Rotate90(false));
        const Mask cw = TextMask(flatImage.Rotate90(true));
        const int good = Mismatch(tab, ccw);
        const int bad = Mismatch(tab, cw);
        // Rotated and horizontal text may be rasterised slightly differently, so up to a quarter
        // of the text pixels may differ. The next check adds that the wrong direction must fit
        // more than twice as badly.
        EXPECT_LT(good, Count(tab) / 4) << "ccw " << good << " cw " << bad;
        EXPECT_LT(good * 2, bad);
    }
}

TEST_F(ArtworkTest, EmptyCaptionPaintsAPlainStrip) {
    struct StripCase {
        wxBitmapButton* OrvelFrame::*button;
        wxColour colour;
    };
    const StripCase cases[] = {{OrvelFrameProbe::Member::m_ch1FftStrip, wxColour(255, 0, 0)},
                               {OrvelFrameProbe::Member::m_ch2FftStrip, wxColour(0, 128, 255)}};
    for (const StripCase& c : cases) {
        const wxImage image = Picture(frame->*c.button);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 35);
        EXPECT_EQ(image.GetHeight(), 5);
        // All 175 pixels must have the colour, so a single caption or border pixel fails the test.
        EXPECT_EQ(CountColour(image, c.colour), 35 * 5);
    }
    // A strip repainted through the same operation, here a hidden one.
    frame->PaintTabCaption(Probe(frame).m_cursorY2Strip, wxColour(1, 2, 3), wxEmptyString);
    const wxImage y2 = Picture(Probe(frame).m_cursorY2Strip);
    EXPECT_EQ(y2.GetWidth(), 30);
    EXPECT_EQ(y2.GetHeight(), 5);
    EXPECT_EQ(CountColour(y2, wxColour(1, 2, 3)), 30 * 5);
    EXPECT_EQ(Probe(frame).m_cursorY2Strip->GetBackgroundColour(), wxColour(1, 2, 3));
}

TEST_F(ArtworkTest, EveryTabCarriesItsCaptionOnItsColourDisabledOrNot) {
    struct TabCase {
        wxBitmapButton* OrvelFrame::*button;
        wxColour colour;
    };
    const TabCase cases[] = {
        {OrvelFrameProbe::Member::m_ch1Tab, wxColour(255, 0, 0)},
        {OrvelFrameProbe::Member::m_ch2Tab, wxColour(0, 128, 255)},
        {OrvelFrameProbe::Member::m_mathTab, wxColour(0, 192, 0)},
        {OrvelFrameProbe::Member::m_timeTab, wxColour(64, 128, 128)},
        {OrvelFrameProbe::Member::m_triggerTab, wxColour(100, 180, 180)},
        {OrvelFrameProbe::Member::m_cursorTab, wxColour(100, 180, 180)},
        {OrvelFrameProbe::Member::m_toolTab, wxColour(64, 128, 128)},
        {OrvelFrameProbe::Member::m_calTab, wxColour(64, 128, 128)},
        {OrvelFrameProbe::Member::m_logTab, wxColour(64, 128, 128)},
        {OrvelFrameProbe::Member::m_portTab, wxColour(64, 128, 128)},
    };
    for (const TabCase& c : cases) {
        wxBitmapButton* tab = frame->*c.button;
        SCOPED_TRACE(tab->GetName().ToStdString());
        const wxImage image = Picture(tab);
        ASSERT_TRUE(image.IsOk());
        // The picture has to cover the whole button, with no margin left around it.
        EXPECT_EQ(wxSize(image.GetWidth(), image.GetHeight()), tab->GetSize());
        EXPECT_GT(Count(TextMask(image)), 20);
        EXPECT_GT(CountColour(image, c.colour), image.GetWidth() * image.GetHeight() / 2);
        EXPECT_EQ(tab->GetBackgroundColour(), c.colour);
    }
}

TEST_F(ArtworkTest, RepaintingOneTabLeavesTheOthersAlone) {
    const wxImage ch1Before = Picture(Probe(frame).m_ch1Tab);
    const wxImage mathBefore = Picture(Probe(frame).m_mathTab);
    const wxColour purple(128, 0, 128);
    frame->PaintTabCaption(Probe(frame).m_mathTab, purple, "Math");

    const wxImage mathAfter = Picture(Probe(frame).m_mathTab);
    EXPECT_EQ(Probe(frame).m_mathTab->GetBackgroundColour(), purple);
    EXPECT_GT(CountColour(mathAfter, purple), mathAfter.GetWidth() * mathAfter.GetHeight() / 2);
    // No trace of the old green may remain, which shows that the whole picture is repainted and
    // not just the text.
    EXPECT_EQ(CountColour(mathAfter, wxColour(0, 192, 0)), 0);
    EXPECT_EQ(Mismatch(TextMask(mathBefore), TextMask(mathAfter)), 0);  // same caption

    const wxImage ch1After = Picture(Probe(frame).m_ch1Tab);
    // std::equal below takes its length from the first image alone, so equal sizes keep it inside
    // the second buffer. The data holds three bytes a pixel.
    ASSERT_EQ(ch1After.GetWidth(), ch1Before.GetWidth());
    ASSERT_EQ(ch1After.GetHeight(), ch1Before.GetHeight());
    EXPECT_TRUE(std::equal(ch1Before.GetData(),
                           ch1Before.GetData() + 3 * ch1Before.GetWidth() * ch1Before.GetHeight(),
                           ch1After.GetData()));
}

TEST_F(ArtworkTest, EveryPictureIsBuiltInAtItsSize) {
    struct PictureCase {
        const char* name;
        int size;
    };
    const PictureCase cases[] = {
        {"btn_camera", 21}, {"btn_color", 21},  {"btn_hdd", 21},    {"btn_help", 21},
        {"btn_info", 21},   {"btn_lupe", 21},   {"btn_lupe2", 21},  {"btn_vector", 21},
        {"btn_wrench", 21}, {"conn_gray", 28},  {"conn_green", 28}, {"conn_red", 28},
        {"conn_yellow", 28}, {"about_pict", 222}, {"sysicon", 32},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxBitmap lower = LoadResourceBitmap(c.name);
        ASSERT_TRUE(lower.IsOk());
        EXPECT_EQ(lower.GetSize(), wxSize(c.size, c.size));
        wxString upper(c.name);
        upper.MakeUpper();
        EXPECT_TRUE(LoadResourceBitmap(upper).IsOk());  // names ignore case
    }
    const wxIcon icon = LoadResourceIcon("SysIcon");
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
    // An unknown name, an empty one and one with a file extension all yield an invalid bitmap that
    // the caller can test with IsOk().
    EXPECT_FALSE(LoadResourceBitmap("btn_missing").IsOk());
    EXPECT_FALSE(LoadResourceBitmap("").IsOk());
    EXPECT_FALSE(LoadResourceBitmap("btn_camera.png").IsOk());
}

TEST_F(ArtworkTest, ConnectionPicturesShowTheirColourAndWhiteArrows) {
    struct ConnCase {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. Each rule
        // also rejects white, so arrow pixels are not counted as colour: yellow needs b < 100 and
        // gray needs r < 200.
        bool (*isColour)(int r, int g, int b);
    };
    const ConnCase cases[] = {
        {"conn_gray", [](int r, int g, int b) { return std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 100 && r < 200; }},
        {"conn_green", [](int r, int g, int b) { return g > r + 60 && g > b + 60; }},
        {"conn_red", [](int r, int g, int b) { return r > g + 100 && r > b + 100; }},
        {"conn_yellow", [](int r, int g, int b) { return r > 180 && g > 150 && b < 100; }},
    };
    for (const ConnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage image = LoadResourceBitmap(c.name).ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        int colour = 0, white = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
                colour += c.isColour(r, g, b);
                white += r == 255 && g == 255 && b == 255;
            }
        // The limits are 784 / 3 = 261 coloured pixels and 784 / 10 = 78 white ones.
        EXPECT_GT(colour, 28 * 28 / 3);
        EXPECT_GT(white, 28 * 28 / 10);
        // One arrow in the upper half, one in the lower.
        const Mask arrows = TextMask(image);
        int upper = 0, lower = 0;
        // Rows 0 to 13 of the 28 go to the upper count and rows 14 to 27 to the lower one.
        for (int y = 0; y < arrows.h; ++y)
            for (int x = 0; x < arrows.w; ++x) (y < 14 ? upper : lower) += arrows.At(x, y);
        EXPECT_GT(upper, 20);
        EXPECT_GT(lower, 20);
    }
}

TEST_F(ArtworkTest, ToolButtonsShowTheirPicturesAndTheWindowItsIcon) {
    struct ToolCase {
        wxBitmapButton* OrvelFrame::*button;
        const char* picture;
    };
    const ToolCase cases[] = {
        {OrvelFrameProbe::Member::m_snapshotButton, "btn_camera"},
        {OrvelFrameProbe::Member::m_defaultColoursButton, "btn_color"},
        {OrvelFrameProbe::Member::m_drawModeButton, "btn_vector"},
        {OrvelFrameProbe::Member::m_saveSettingsButton, "btn_hdd"},
        {OrvelFrameProbe::Member::m_searchButton, "btn_lupe"},
        {OrvelFrameProbe::Member::m_helpButton, "btn_help"},
        {OrvelFrameProbe::Member::m_aboutButton, "btn_info"},
        {OrvelFrameProbe::Member::m_wrenchButton, "btn_wrench"},
        {OrvelFrameProbe::Member::m_analyserButton, "btn_lupe2"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.picture);
        const wxImage shown = Picture(frame->*c.button);
        const wxImage expected = LoadResourceBitmap(c.picture).ConvertToImage();
        ASSERT_TRUE(shown.IsOk());
        // The size is fixed first because the comparison below reads 3 * 21 * 21 = 1323 bytes from
        // each picture.
        ASSERT_EQ(shown.GetWidth(), 21);
        ASSERT_EQ(shown.GetHeight(), 21);
        EXPECT_TRUE(std::equal(expected.GetData(), expected.GetData() + 3 * 21 * 21, shown.GetData()));
    }
    const wxIcon icon = frame->GetIcon();
    ASSERT_TRUE(icon.IsOk());
    EXPECT_EQ(icon.GetWidth(), 32);
}

}  // namespace
