// The window on a display at 200 % under GTK (this program runs with
// GDK_SCALE=2, tests/CMakeLists.txt): GTK doubles the whole window, so the
// front panel keeps its layout's numbers as its logical pixels, while the
// pictures it paints or picks have a pixel for each of the display's
// pixels, not a stretched 100 % picture.
#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/statbmp.h>

#include <algorithm>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelResources.h"

namespace {

class HiDpiTest : public qvtest::FrameTest {};

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

TEST_F(HiDpiTest, GtkScalesTheWindowAndTheLayoutKeepsItsNumbers) {
    ASSERT_EQ(frame->GetContentScaleFactor(), 2.0) << "GDK_SCALE=2 was not in effect";
    EXPECT_EQ(Probe(frame).m_startButton->GetRect(), wxRect(95, 3, 46, 39));
    EXPECT_EQ(frame->GetClientSize(), wxSize(770, 485));
    // The screen's picture in memory has the display's pixels too.
    EXPECT_EQ(frame->ScreenScale().deviceScale, 2.0);
    EXPECT_EQ(frame->ScreenScale().windowScale, 1.0);
    EXPECT_EQ(frame->ScreenScale().deviceWidth, 1200);
}

// The toolkit's button hands back its picture at the layout's size, so the
// picture painted last (the window keeps it) is what is read here.
TEST_F(HiDpiTest, TabsAndStripsArePaintedAtTheDisplaysPixels) {
    frame->PaintTabCaption(Probe(frame).m_ch1Tab, wxColour(255, 0, 0), "CH1");
    const wxBitmap tab = Probe(frame).m_tabBitmap;
    ASSERT_TRUE(tab.IsOk());
    EXPECT_EQ(tab.GetScaleFactor(), 2.0);
    EXPECT_EQ(tab.GetSize(), wxSize(32, 92));
    // The caption is there, in white on red, at that size: more white
    // pixels than a caption painted at 100 % has in all (68).
    const wxImage image = tab.ConvertToImage();
    int white = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            white += image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
    EXPECT_GT(white, 150);
    frame->PaintTabCaption(Probe(frame).m_cursorXStrip, wxColour(1, 2, 3), wxEmptyString);
    EXPECT_EQ(Probe(frame).m_tabBitmap.GetSize(), wxSize(70, 10));
    EXPECT_EQ(Probe(frame).m_tabBitmap.GetScaleFactor(), 2.0);
}

TEST_F(HiDpiTest, PicturesShowTheirTwiceSizeDrawing) {
    // The indicator shows its picture as the display needs it.
    const wxImage light = Probe(frame).m_connectionBitmap->GetBitmap().ConvertToImage();
    EXPECT_EQ(light.GetSize(), wxSize(56, 56));
    EXPECT_TRUE(SamePixels(light, LoadResourceBitmap(Probe(frame).m_connectionPicture + "@2x").ConvertToImage()));
    // Every tool picture comes with its drawing at twice the size, which a
    // window at this scale is given.
    for (const char* name : {"btn_camera", "btn_color", "btn_hdd", "btn_help", "btn_info", "btn_lupe", "btn_lupe2",
                             "btn_vector", "btn_wrench"}) {
        SCOPED_TRACE(name);
        const wxImage twice = LoadResourceBitmap(wxString(name) + "@2x").ConvertToImage();
        EXPECT_EQ(twice.GetSize(), wxSize(42, 42));
        EXPECT_TRUE(SamePixels(LoadResourceBundle(name).GetBitmapFor(frame).ConvertToImage(), twice));
    }
}

}  // namespace
