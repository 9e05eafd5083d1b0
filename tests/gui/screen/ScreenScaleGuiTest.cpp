// The screen that grows with the window: the front panel keeps its layout
// beside the screen panel, the picture is drawn at the new size (the same
// picture the toolkit-free renderer draws at that scale, pixel for pixel,
// and what the panel shows), the first size comes back exactly, full screen
// (F11, Escape), snapshots at 600 x 400, and the window's size remembered.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <cstring>

#include "gui/screen/BackBufferImage.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "mainwindow/OrvelScreenPixels.h"
#include "screen/ScaledSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenScale.h"
#include "settings/SnapshotType.h"
#include "settings/ViewOptions.h"

namespace {

wxImage PanelImage(OrvelFrame* f) {
    wxClientDC panel(Probe(f).m_screenPanel);
    const wxSize size = Probe(f).m_screenPanel->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        wxMemoryDC into(shot);
        into.Blit(0, 0, size.x, size.y, &panel, 0, 0);
    }
    return shot.ConvertToImage();
}

wxWindow* Control(OrvelFrame* f, const char* name) {
    return wxWindow::FindWindowByName(name, Probe(f).m_scrolledWindow);
}

void Resize(OrvelFrame* f, int width, int height) {
    f->SetClientSize(width, height);
    qvtest::PumpUntil([&] { return f->GetClientSize() == wxSize(width, height); }, 2000);
    qvtest::PumpFor(50);
}

void Key(OrvelFrame* f, int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(f);
    f->OnScreenKey(key);
}

class ScreenScaleGui : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        frame->StopThreads();  // nothing but the test renders
    }
    void TearDown() override {
        if (frame) qvtest::CloseFrame(frame);
    }
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

TEST_F(ScreenScaleGui, FirstSizeIsTodaysScreen) {
    EXPECT_EQ(frame->GetClientSize(), wxSize(770, 485));
    EXPECT_EQ(Probe(frame).m_screenPanel->GetRect(), wxRect(5, 5, 600, 396));
    EXPECT_DOUBLE_EQ(frame->ScreenScale().deviceScale, 1.0);
    EXPECT_EQ(Probe(frame).m_screenBitmap->GetSize(), wxSize(600, 400));
    EXPECT_EQ(Control(frame, "ID_PANEL6")->GetPosition(), wxPoint(608, 5));
}

TEST_F(ScreenScaleGui, TwiceTheSizeDrawsTwiceTheScreenAndComesBack) {
    Resize(frame, 1370, 881);
    // The screen panel takes the new room; the column and the row move with
    // their edges.
    EXPECT_EQ(Probe(frame).m_screenPanel->GetRect(), wxRect(5, 5, 1200, 792));
    EXPECT_EQ(Control(frame, "ID_PANEL6")->GetPosition(), wxPoint(1208, 5));    // port
    EXPECT_EQ(Control(frame, "ID_PANEL10")->GetPosition(), wxPoint(5, 801));    // tools
    EXPECT_EQ(Control(frame, "ID_PANEL8")->GetPosition(), wxPoint(1208, 801));  // start
    EXPECT_DOUBLE_EQ(frame->ScreenScale().deviceScale, 2.0);
    EXPECT_EQ(Probe(frame).m_screenBitmap->GetSize(), wxSize(1200, 800));

    // The window's render is the renderer's picture at scale 2, pixel for
    // pixel, and the panel shows it.
    frame->RenderScreen();
    const qv::ScreenSnapshot snapshot = frame->TakeScreenSnapshot();
    qv::ScreenPixels expected(1200, 800);
    qv::ScaledSurface scaled(expected.Surface(), 2.0);
    qv::RenderScope(snapshot, scaled);
    const wxImage buffer = BackBufferImage(frame);
    ASSERT_EQ(buffer.GetWidth(), 1200);
    ASSERT_EQ(buffer.GetHeight(), 800);
    EXPECT_EQ(std::memcmp(buffer.GetData(), expected.Surface().Pixels(), 1200 * 800 * 3), 0);
    // A hairline of the graticule is one device pixel: the centre line.
    EXPECT_NE(buffer.GetRed(70, 360), 0);
    EXPECT_EQ(buffer.GetRed(70, 359), 0);
    EXPECT_EQ(buffer.GetRed(70, 361), 0);
    const wxImage shown = PanelImage(frame);
    ASSERT_GE(shown.GetWidth(), 1190);
    // Only what lies on the display can be read back from the panel.
    const wxPoint at = Probe(frame).m_screenPanel->ClientToScreen(wxPoint(0, 0));
    const wxSize display = wxGetDisplaySize();
    const int right = std::min(1190, display.x - at.x), bottom = std::min(780, display.y - at.y);
    ASSERT_GT(right, 500);
    ASSERT_GT(bottom, 300);
    int differing = 0;
    for (int y = 0; y < bottom; y += 3)
        for (int x = 0; x < right; x += 3)
            differing += buffer.GetRed(x, y) != shown.GetRed(x, y) || buffer.GetBlue(x, y) != shown.GetBlue(x, y);
    EXPECT_EQ(differing, 0);

    // The mouse is read in screen units: a press at twice a unit.
    EXPECT_EQ(frame->ScreenUnitsX(520), 260);
    EXPECT_EQ(frame->ScreenUnitsY(361), 180);

    // Back to the first size: everything where it was.
    Resize(frame, 770, 485);
    EXPECT_EQ(Probe(frame).m_screenPanel->GetRect(), wxRect(5, 5, 600, 396));
    EXPECT_EQ(Control(frame, "ID_PANEL6")->GetPosition(), wxPoint(608, 5));
    EXPECT_EQ(Control(frame, "ID_PANEL8")->GetPosition(), wxPoint(608, 405));
    EXPECT_EQ(Probe(frame).m_screenBitmap->GetSize(), wxSize(600, 400));
    EXPECT_DOUBLE_EQ(frame->ScreenScale().deviceScale, 1.0);
}

TEST_F(ScreenScaleGui, NeverSmallerThanTheFirstSize) {
    frame->SetClientSize(500, 300);
    qvtest::PumpFor(100);
    EXPECT_EQ(frame->GetClientSize(), wxSize(770, 485));
}

TEST_F(ScreenScaleGui, FullScreenShowsTheScreenAloneUntilEscape) {
    Key(frame, WXK_F11);
    qvtest::PumpFor(100);
    EXPECT_TRUE(frame->ScreenFullScreen());
    EXPECT_FALSE(Control(frame, "ID_PANEL6")->IsShown());
    EXPECT_FALSE(Control(frame, "ID_PANEL10")->IsShown());
    EXPECT_EQ(Probe(frame).m_screenPanel->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(Probe(frame).m_screenPanel->GetSize(), Probe(frame).m_scrolledWindow->GetClientSize());
    Key(frame, WXK_ESCAPE);
    qvtest::PumpUntil([&] { return frame->GetClientSize() == wxSize(770, 485); }, 2000);
    EXPECT_FALSE(frame->ScreenFullScreen());
    EXPECT_TRUE(Control(frame, "ID_PANEL6")->IsShown());
    EXPECT_EQ(Probe(frame).m_screenPanel->GetRect(), wxRect(5, 5, 600, 396));
    // Escape outside full screen is left to the window.
    Key(frame, WXK_ESCAPE);
    EXPECT_FALSE(frame->ScreenFullScreen());
}

TEST_F(ScreenScaleGui, FullScreenIsInTheScreenMenu) {
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int id = menu->FindItem("Full screen");
    ASSERT_NE(id, wxNOT_FOUND);
    EXPECT_FALSE(menu->FindItem(id)->GetHelp().empty());
    EXPECT_EQ(menu->FindItem(id)->GetAccel() ? menu->FindItem(id)->GetAccel()->GetKeyCode() : 0, WXK_F11);
}

TEST_F(ScreenScaleGui, SnapshotKeepsTheSixHundredByFourHundredPicture) {
    Resize(frame, 1370, 881);
    const std::string path = dir.File("scaled.png");
    Probe(frame).m_snapshotFile = wxString::FromUTF8(path);
    Probe(frame).m_snapshotType = qv::kSnapshotPng;
    Probe(frame).m_snapshotPending = true;
    frame->RenderScreen();
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(saved.GetSize(), wxSize(600, 400));
    // Today's picture: the graticule's centre line at row 180.
    EXPECT_NE(saved.GetRed(35, 180), 0);
    EXPECT_EQ(saved.GetRed(35, 181), 0);
}

TEST_F(ScreenScaleGui, SizeIsRememberedForTheNextStart) {
    Resize(frame, 1100, 700);
    qvtest::CloseFrame(frame);
    const qv::ViewOptions o = qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName));
    EXPECT_EQ(o.windowWidth, 1100);
    EXPECT_EQ(o.windowHeight, 700);
    frame = qvtest::CreateFrame();
    qvtest::PumpUntil([&] { return frame->GetClientSize() == wxSize(1100, 700); }, 2000);
    EXPECT_EQ(frame->GetClientSize(), wxSize(1100, 700));
    EXPECT_EQ(Probe(frame).m_screenPanel->GetSize(), wxSize(930, 611));
}

}  // namespace
