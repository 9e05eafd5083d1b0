// Snapshots: the button records the request, the save writes the back buffer
// as JPEG, BMP or PNG: the format the name's extension asks for, in any case,
// or the chosen filter's for a name without one, whose extension is added.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/settings/SettingsGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "settings/SnapshotType.h"

namespace {

// The dialogs must offer exactly this text. Its order gives the filter numbers used in the tests:
// 0 is JPEG, 1 is BMP, 2 is PNG and 3 is all files.
const char* const kSnapshotWildcard = "Jpeg format|*.jpg;*.jpeg|Windows bitmap|*.bmp|PNG image|*.png|All files|*.*";

// Takes a snapshot request from the button through the file dialog to a finished picture.
// AnswerFileDialog must be installed before the click; the click leaves file name, type and a
// pending flag in the frame, and the picture is written later, by a direct call of
// SavePendingSnapshot or by the next render. DrawPattern gives the back buffer known content and
// BackBuffer reads it for comparison with the saved file.
class SnapshotGui : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together give each test its own folder, so no picture from another
        // test can be mistaken for a result. Parameterised names contain slashes, which
        // LastingFolder turns into underscores.
        folder = qvtest::LastingFolder(std::string(info->test_suite_name()) + "." + info->name());
        frame = qvtest::CreateFrame();
    }
    void TearDown() override { qvtest::CloseFrame(frame); }
    std::string File(const std::string& name) const { return folder + "/" + name; }

    // Answers the snapshot dialog with path (OK) and, unless filter is -1,
    // that filter chosen, or cancels it; records what the dialog offered
    // while it was open.
    void AnswerFileDialog(const std::string& path, bool ok = true, int filter = -1) {
        // The arguments are copied because the hook runs later, during the click, when this call
        // has long returned. Any other dialog, including one that is no file dialog and gives a
        // null pointer here, is cancelled.
        dialogAnswer = [this, path, ok, filter](wxDialog& dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(&dialog);
            if (files != Probe(frame).m_snapshotFileDialog) return static_cast<int>(wxID_CANCEL);
            // Noted before anything is changed, so these are the values the program itself
            // offered. They are recorded for a cancelled dialog too, which lets a test tell that
            // it really opened.
            offeredWildcard = files->GetWildcard();
            offeredFilter = files->GetFilterIndex();
            if (!ok) return static_cast<int>(wxID_CANCEL);
            if (filter >= 0) files->SetFilterIndex(filter);
            files->SetPath(path);
            // The toolkit's chooser takes the path over in its own time.
            EXPECT_TRUE(qvtest::PumpUntil([files, path] { return files->GetPath() == path; }, 20000))
                << "the chooser did not take " << path;
            return static_cast<int>(wxID_OK);
        };
    }

    // A picture with distinct flat areas, drawn into the back buffer the way
    // the renderer draws: through the screen DC.
    void DrawPattern() {
        wxMemoryDC& dc = Probe(frame).m_screenDC;
        // Selects the screen bitmap only if the DC does not hold it already; without it the
        // drawing would not end up in the picture that is saved.
        if (!dc.GetSelectedBitmap().IsSameAs(*Probe(frame).m_screenBitmap))
            dc.SelectObject(*Probe(frame).m_screenBitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        // Without an outline each rectangle is filled evenly to its edge. Red covers x and y from
        // 0 to 199, and blue x from 200 to 599 and y from 200 to 399, so the pixels (10, 10) and
        // (300, 300) checked later lie well inside them.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
        dc.DrawRectangle(0, 0, 200, 200);
        dc.SetBrush(wxBrush(wxColour(0, 128, 255)));
        dc.DrawRectangle(200, 200, 400, 200);
        dc.SetBrush(wxBrush(wxColour(100, 180, 180)));
        dc.DrawRectangle(400, 0, 200, 100);
    }

    // A bitmap should not be converted while a DC has it selected, so it is taken out first and
    // put back afterwards. It is put back only if it was selected before, which leaves the frame's
    // DC as the renderer expects it.
    wxImage BackBuffer() {
        wxMemoryDC& dc = Probe(frame).m_screenDC;
        const bool selected = dc.GetSelectedBitmap().IsSameAs(*Probe(frame).m_screenBitmap);
        if (selected) dc.SelectObject(wxNullBitmap);
        wxImage image = Probe(frame).m_screenBitmap->ConvertToImage();
        if (selected) dc.SelectObject(*Probe(frame).m_screenBitmap);
        return image;
    }

    qvtest::TempWorkDir dir;
    qvtest::DialogAnswer dialogAnswer;
    std::string folder;
    OrvelFrame* frame = nullptr;
    wxString offeredWildcard;
    int offeredFilter = -1;
};

// Cuts the file to its first n bytes but never pads it: a missing or shorter file gives fewer
// bytes, and the comparison with a format's signature fails as it should.
std::vector<unsigned char> Head(const std::string& path, std::size_t n) {
    auto bytes = qvtest::ReadFileBytes(path);
    bytes.resize(std::min<std::size_t>(bytes.size(), n));
    return bytes;
}

// Mean absolute difference per colour component.
double MeanDifference(const wxImage& a, const wxImage& b) {
    // Both images hold three bytes per pixel, and the count comes from the first one alone, so the
    // second must not be smaller. For 600 by 400 pixels 720000 components are compared; a result
    // of 0 means that all of them are equal.
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    const std::size_t n = static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += std::abs(int(p[i]) - int(q[i]));
    return sum / static_cast<double>(n);
}

// Pairs what the user enters with the file that must result. The two names are the same when the
// typed name already has a known extension, and differ when one has to be added.
struct PathCase {
    const char* name;
    const char* typed;  // the name given in the dialog
    int filter;         // the filter chosen there, -1 the one offered
    const char* saved;  // the file written
    unsigned char type;
};

class SnapshotByPath : public SnapshotGui, public ::testing::WithParamInterface<PathCase> {};

// Checks the steps in order: the click stores name and type but writes nothing, the save writes
// what has been drawn since and clears the request. The format is then confirmed twice, by the
// first bytes of the file and by loading it as that type.
TEST_P(SnapshotByPath, SavedInTheFormatItsNameSays) {
    const PathCase& c = GetParam();
    const std::string path = File(c.saved);
    AnswerFileDialog(File(c.typed), true, c.filter);
    qvtest::Click(Probe(frame).m_snapshotButton);

    EXPECT_EQ(offeredWildcard, kSnapshotWildcard);
    EXPECT_EQ(offeredFilter, 0) << "JPEG preselected";
    EXPECT_TRUE(Probe(frame).m_snapshotPending);
    EXPECT_EQ(Probe(frame).m_snapshotType, c.type);
    EXPECT_EQ(Probe(frame).m_snapshotFile, path);
    EXPECT_TRUE(qvtest::ReadFileBytes(path).empty()) << "the click only records the request";

    DrawPattern();
    frame->SavePendingSnapshot();
    EXPECT_FALSE(Probe(frame).m_snapshotPending);

    const std::vector<unsigned char> jpegMagic = {0xFF, 0xD8, 0xFF};
    const std::vector<unsigned char> bmpMagic = {'B', 'M'};
    const std::vector<unsigned char> pngMagic = {0x89, 'P', 'N', 'G'};
    const std::vector<unsigned char>& magic =
        c.type == qv::kSnapshotJpeg ? jpegMagic : c.type == qv::kSnapshotPng ? pngMagic : bmpMagic;
    EXPECT_EQ(Head(path, magic.size()), magic);

    wxImage saved;
    const wxBitmapType type = c.type == qv::kSnapshotJpeg  ? wxBITMAP_TYPE_JPEG
                              : c.type == qv::kSnapshotPng ? wxBITMAP_TYPE_PNG
                                                           : wxBITMAP_TYPE_BMP;
    ASSERT_TRUE(saved.LoadFile(path, type));
    const wxImage buffer = BackBuffer();
    ASSERT_EQ(saved.GetSize(), wxSize(600, 400));
    ASSERT_EQ(buffer.GetSize(), wxSize(600, 400));
    // JPEG loses detail, so a small mean difference is allowed. BMP and PNG must match exactly,
    // and the two pixel checks make sure that this is not just one empty picture equal to another.
    if (c.type == qv::kSnapshotJpeg) {
        EXPECT_LT(MeanDifference(saved, buffer), 3.0);
    } else {
        EXPECT_EQ(MeanDifference(saved, buffer), 0.0);
        EXPECT_EQ(saved.GetRed(10, 10), 255);
        EXPECT_EQ(saved.GetBlue(300, 300), 255);
    }
    // Only the file named: no second file under another name.
    EXPECT_TRUE(c.saved == std::string(c.typed) || qvtest::ReadFileBytes(File(c.typed)).empty());
}

// A known extension wins over the filter: "scope.JPG" stays JPEG under the BMP filter, and
// "scope.PNG" stays PNG under the JPEG one. Only the last extension counts, so "a.jpg.bmp" is a
// bitmap. Without a known one the filter's is added, as in "scope.txt.png", and "All files" falls
// back to JPEG.
INSTANTIATE_TEST_SUITE_P(
    Paths, SnapshotByPath,
    ::testing::Values(PathCase{"Jpg", "scope.jpg", -1, "scope.jpg", qv::kSnapshotJpeg},
                      PathCase{"Bmp", "scope.bmp", -1, "scope.bmp", qv::kSnapshotBmp},
                      PathCase{"Png", "scope.png", -1, "scope.png", qv::kSnapshotPng},
                      PathCase{"UpperCaseJpg", "scope.JPG", 1, "scope.JPG", qv::kSnapshotJpeg},
                      PathCase{"UpperCasePng", "scope.PNG", 0, "scope.PNG", qv::kSnapshotPng},
                      PathCase{"Jpeg", "scope.jpeg", 2, "scope.jpeg", qv::kSnapshotJpeg},
                      PathCase{"JpgThenBmp", "a.jpg.bmp", -1, "a.jpg.bmp", qv::kSnapshotBmp},
                      PathCase{"NoExtensionJpegFilter", "scope", -1, "scope.jpg", qv::kSnapshotJpeg},
                      PathCase{"NoExtensionBmpFilter", "scope", 1, "scope.bmp", qv::kSnapshotBmp},
                      PathCase{"NoExtensionPngFilter", "scope", 2, "scope.png", qv::kSnapshotPng},
                      PathCase{"NoExtensionAllFiles", "scope", 3, "scope.jpg", qv::kSnapshotJpeg},
                      PathCase{"OtherExtensionPngFilter", "scope.txt", 2, "scope.txt.png", qv::kSnapshotPng}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// The snapshot dialog is its own: the filter and folder chosen stay for the
// next snapshot, and neither the record nor the open dialog takes them over.
TEST_F(SnapshotGui, TheDialogKeepsItsFilterAndFolder) {
    AnswerFileDialog(File("first"), true, 2);
    qvtest::Click(Probe(frame).m_snapshotButton);
    EXPECT_EQ(Probe(frame).m_snapshotFile, File("first.png"));
    EXPECT_EQ(Probe(frame).m_snapshotFileDialog->GetFilterIndex(), 2);
    EXPECT_EQ(Probe(frame).m_snapshotFileDialog->GetWildcard(), kSnapshotWildcard);
    // No filter is given this time, so the dialog's own choice stays. The typed name has no
    // extension, and ".png" on the result shows that the remembered filter is really used.
    AnswerFileDialog(File("second"));
    qvtest::Click(Probe(frame).m_snapshotButton);
    EXPECT_EQ(offeredFilter, 2) << "PNG still chosen";
    EXPECT_EQ(Probe(frame).m_snapshotFile, File("second.png"));
    EXPECT_EQ(Probe(frame).m_snapshotFileDialog->GetDirectory(), folder);
    EXPECT_NE(Probe(frame).m_saveFileDialog, Probe(frame).m_snapshotFileDialog);
    EXPECT_NE(Probe(frame).m_openFileDialog, Probe(frame).m_snapshotFileDialog);
    EXPECT_EQ(Probe(frame).m_saveFileDialog->GetWildcard(), "Quarvix log data|*.log|All files|*.*");
    EXPECT_EQ(Probe(frame).m_openFileDialog->GetWildcard(), "Quarvix log data|*.log|All files|*.*");
    EXPECT_NE(Probe(frame).m_saveFileDialog->GetDirectory(), folder);
}

// The whole road: the button, then the redraw thread's next render saves
// exactly the screen it has just shown.
TEST_F(SnapshotGui, NextRenderSavesTheScreenAsShown) {
    const std::string path = File("screen.bmp");
    AnswerFileDialog(path);
    qvtest::Click(Probe(frame).m_snapshotButton);
    ASSERT_TRUE(Probe(frame).m_snapshotPending);
    // The test does not call the save itself. Handling events lets the render run, and the flag
    // going down tells that the picture has been written.
    ASSERT_TRUE(qvtest::PumpUntil([this] { return !Probe(frame).m_snapshotPending; }, 5000));
    const wxImage buffer = BackBuffer();
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(path, wxBITMAP_TYPE_BMP));
    ASSERT_EQ(saved.GetSize(), wxSize(600, 400));
    EXPECT_EQ(MeanDifference(saved, buffer), 0.0);
    // A drawn screen, not an empty buffer: the graticule is there.
    bool anyLit = false;
    // Looks along row 180 for one pixel with a component above 40. Two black pictures would also
    // be equal, so the exact match alone would not show that anything was drawn.
    for (int x = 0; x < 600 && !anyLit; ++x)
        anyLit = saved.GetRed(x, 180) > 40 || saved.GetGreen(x, 180) > 40 || saved.GetBlue(x, 180) > 40;
    EXPECT_TRUE(anyLit);
}

// Calling the save after a cancelled dialog must do nothing. The recorded wildcard proves that the
// dialog was opened at all, since it is empty until the hook has run.
TEST_F(SnapshotGui, CancelLeavesNoRequest) {
    AnswerFileDialog(File("scope.jpg"), false);
    qvtest::Click(Probe(frame).m_snapshotButton);
    EXPECT_EQ(offeredWildcard, kSnapshotWildcard);
    EXPECT_FALSE(Probe(frame).m_snapshotPending);
    EXPECT_EQ(Probe(frame).m_snapshotFileDialog->GetWildcard(), kSnapshotWildcard);
    frame->SavePendingSnapshot();
    EXPECT_TRUE(qvtest::ReadFileBytes(File("scope.jpg")).empty());
}

TEST_F(SnapshotGui, SecondRequestBeforeTheSaveReplacesTheFirst) {
    // No render may serve the first request while the second dialog is open.
    frame->StopThreads();
    AnswerFileDialog(File("first.jpg"));
    qvtest::Click(Probe(frame).m_snapshotButton);
    AnswerFileDialog(File("second.bmp"));
    qvtest::Click(Probe(frame).m_snapshotButton);
    dialogAnswer = nullptr;
    // Called by hand because the threads are stopped. There is room for one request only, so the
    // second name and type have replaced the first, and no file may appear for the first.
    frame->SavePendingSnapshot();
    EXPECT_TRUE(qvtest::ReadFileBytes(File("first.jpg")).empty());
    const std::vector<unsigned char> head = Head(File("second.bmp"), 2);
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(head[0], 'B');
}

TEST_F(SnapshotGui, FailedSaveIsReportedOnceAndClearsTheRequest) {
    std::vector<wxString> messages, captions;
    dialogAnswer = [&](wxDialog& dialog) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) {
            messages.push_back(box->GetMessage());
            captions.push_back(box->GetCaption());
        }
        return static_cast<int>(wxID_OK);
    };
    // The folder "missing" is never made, so the file cannot be created. The request is written
    // straight into the frame's members, with no dialog involved.
    const std::string path = File("missing/scope.bmp");
    Probe(frame).m_snapshotFile = path;
    Probe(frame).m_snapshotType = 1;
    Probe(frame).m_snapshotPending = true;
    frame->SavePendingSnapshot();
    // The request is gone as soon as the save returns, even though it failed; otherwise each later
    // render would try again and report again. The message itself appears only once events are
    // handled.
    EXPECT_FALSE(Probe(frame).m_snapshotPending);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !messages.empty(); }, 3000));
    // Waits a little longer after the first message so that a second one would have time to show
    // up before they are counted.
    qvtest::PumpFor(100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(captions[0], "Quarvix");
    EXPECT_EQ(messages[0], "The display view could not be saved as \"" + path + "\".");
}

}  // namespace
