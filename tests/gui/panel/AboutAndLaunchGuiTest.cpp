// The About box, the manual behind Help and the analyser launch.
#include <gtest/gtest.h>

#include <fstream>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/SimFixture.h"
#include "mainwindow/HelpViewer.h"
#include "mainwindow/AboutDialog.h"
#include "panel/AboutText.h"
#include "panel/ProgramVersion.h"

#include <wx/filename.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/stdpaths.h>

namespace {

using qvtest::Click;

// Each test gets a new window in its own working folder. The folder is a member, so it is made
// before SetUp creates the window and removed after TearDown has closed it.
class AboutAndLaunchTest : public ::testing::Test {
protected:
    void SetUp() override { frame = qvtest::CreateFrame(); }
    // Also runs after a test that has closed the window itself, with whatever the first CloseFrame
    // left in frame.
    void TearDown() override { qvtest::CloseFrame(frame); }
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

// The version text of the About box for the frame's current firmware.
wxString AboutVersion(OrvelFrame* frame) {
    // The text is copied while the dialog exists and returned after Click, so this relies on Click
    // handling the dialog before it returns. If no About box comes up, the result is empty and the
    // caller's comparison fails.
    qvtest::DialogAnswers answers;
    wxString version;
    answers.inspect = [&](wxDialog* dialog) {
        if (auto* about = dynamic_cast<AboutDialog*>(dialog)) version = about->m_versionText->GetValue();
    };
    Click(Probe(frame).m_aboutButton);
    return version;
}

// The checks on the controls run inside the inspect callback, while the box exists. Afterwards
// only the copied strings are used, and seen is merely compared with null.
TEST_F(AboutAndLaunchTest, AboutBoxWithoutAnInstrumentSaysNotConnected) {
    qvtest::DialogAnswers answers;
    AboutDialog* seen = nullptr;
    wxString about, version;
    answers.inspect = [&](wxDialog* dialog) {
        seen = dynamic_cast<AboutDialog*>(dialog);
        if (!seen) return;
        about = seen->m_aboutText->GetValue();
        version = seen->m_versionText->GetValue();
        EXPECT_EQ(seen->GetTitle(), "About Quarvix");
        // The sizes are lower bounds, so a box that grows with its contents still passes.
        EXPECT_GE(seen->GetClientSize().x, 410);
        EXPECT_GE(seen->GetClientSize().y, 240);
        EXPECT_EQ(seen->m_okButton->GetLabel(), "OK");
        EXPECT_EQ(seen->m_picture->GetBitmap().GetSize(), wxSize(222, 222));
        EXPECT_FALSE(seen->m_aboutText->IsEditable());
        EXPECT_TRUE(seen->m_aboutText->IsMultiLine());
        EXPECT_FALSE(seen->m_versionText->IsEditable());
        EXPECT_TRUE(seen->m_versionText->IsSingleLine());
    };
    Click(Probe(frame).m_aboutButton);
    // Without this check a box that never appeared would skip the expectations in the callback
    // unnoticed.
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(version, "Quarvix not connected");
    // Compared as a whole, including the space before the first line break and the line break at
    // the end.
    EXPECT_EQ(about, wxString::Format("Quarvix for \nLinux \nver: %s\nbuild: %s\n\nBluetooth/USB oscilloscope\n",
                                      qv::ProgramVersion(), qv::BuildDate()));
    EXPECT_EQ(about.Find("www"), wxNOT_FOUND);
}

// Every control inside the box, none over another, and the widest version
// text inside its field, at the fonts this desktop gives.
TEST_F(AboutAndLaunchTest, AboutBoxFitsItsContentAtTheDesktopsFonts) {
    // Built directly and never shown, so the geometry measured is what the constructor leaves.
    // Being a local, it is destroyed before TearDown closes its parent.
    AboutDialog dialog(frame);
    // Starts at (0, 0) because a child's GetRect is relative to its parent's client area, which
    // puts both in the same coordinates.
    const wxRect box(wxPoint(0, 0), dialog.GetClientSize());
    const wxRect ok = dialog.m_okButton->GetRect();
    const wxRect version = dialog.m_versionText->GetRect();
    const wxRect text = dialog.m_aboutText->GetRect();
    const wxRect picture = dialog.m_picture->GetRect();
    for (const wxRect& r : {ok, version, text, picture}) EXPECT_TRUE(box.Contains(r)) << r.x << "," << r.y;
    // The best size is what the button needs for its label in the current font; anything smaller
    // would cut the label.
    EXPECT_GE(ok.GetSize().y, dialog.m_okButton->GetBestSize().y) << "OK button clipped";
    EXPECT_GE(ok.GetSize().x, dialog.m_okButton->GetBestSize().x) << "OK button clipped";
    EXPECT_FALSE(ok.Intersects(version));
    EXPECT_FALSE(version.Intersects(text));
    EXPECT_FALSE(picture.Intersects(text));
    // Measures every possible text in the field's font without putting it into the field. The
    // comparison is strict, so a text exactly as wide as the field fails.
    for (const char* t : qv::AllAboutVersionTexts())
        EXPECT_LT(dialog.m_versionText->GetTextExtent(t).x, dialog.m_versionText->GetClientSize().x) << t;
}

// No dialog answer is installed, so the click enters a real modal loop and does not return until
// the box closes. A timer that ticks inside that loop plays the user.
TEST_F(AboutAndLaunchTest, EscapeClosesTheAboutBox) {
    // The real modal loop: Escape arrives as the toolkit delivers keys.
    bool sent = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* about = dynamic_cast<AboutDialog*>(w);
            // A tick that comes before the box is modal does nothing and the next one tries again;
            // sent keeps the key to a single press.
            if (!about || !about->IsModal() || sent) continue;
            sent = true;
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            // The key starts at the OK button, as if that had the focus. A char hook event travels
            // up through the parents, so it reaches the dialog, whose handling of Escape is what
            // is tested.
            key.SetEventObject(about->m_okButton);
            about->m_okButton->GetEventHandler()->ProcessEvent(key);
            // Should Escape fail, the box is ended so the test can go on.
            wxWindow* still = about;
            // Runs after this handler has returned. The box may be gone by then, so the saved
            // pointer is only compared with the live top-level windows and is used once it has
            // been found among them.
            about->CallAfter([still] {
                for (wxWindow* t : wxTopLevelWindows)
                    if (t == still && static_cast<AboutDialog*>(t)->IsModal()) {
                        ADD_FAILURE() << "Escape did not close the About box";
                        static_cast<AboutDialog*>(t)->EndModal(wxID_ABORT);
                    }
            });
        }
    });
    // Has to start before the click, which blocks while the box is open.
    timer.Start(50);
    Click(Probe(frame).m_aboutButton);
    timer.Stop();
    EXPECT_TRUE(sent);
}

// Writes the firmware number straight into the session, with no instrument attached, and opens the
// box for each row. 120 reads as "ver 1.20", while 215, which is not among the known versions,
// reads as not connected.
TEST_F(AboutAndLaunchTest, AboutBoxNamesEachKnownFirmwareVersion) {
    const struct {
        int firmware;
        const char* text;
    } cases[] = {{100, "Quarvix ver 1.00 connected"}, {120, "Quarvix ver 1.20 connected"},
                 {201, "Quarvix ver 2.01 connected"}, {210, "Quarvix ver 2.10 connected"},
                 {215, "Quarvix not connected"}};
    for (const auto& c : cases) {
        Probe(frame).m_firmwareVersion = c.firmware;
        EXPECT_EQ(AboutVersion(frame), c.text) << c.firmware;
    }
}

// Compares the top-level windows before and after three rounds, so a box that was hidden but not
// destroyed would show up as an extra window.
TEST_F(AboutAndLaunchTest, RepeatedAboutClicksLeaveNoDialogsBehind) {
    const std::size_t before = wxTopLevelWindows.size();
    for (int i = 0; i < 3; ++i) {
        // Shown for real; its OK button closes it from inside the modal loop.
        bool shown = false;
        // Runs from inside the dialog's modal loop.
        frame->CallAfter([&] {
            // Queued before the click because the click blocks: the modal loop picks the call up,
            // and pressing OK from here is what lets Click return.
            for (wxWindow* w : wxTopLevelWindows) {
                if (auto* about = dynamic_cast<AboutDialog*>(w)) {
                    shown = about->IsModal();
                    Click(about->m_okButton);
                }
            }
        });
        Click(Probe(frame).m_aboutButton);
        EXPECT_TRUE(shown) << "click " << i;
    }
    // The toolkit may put off deleting a top-level window until the event loop is idle, so the
    // loop has to run before the windows are counted.
    qvtest::PumpFor(100);
    EXPECT_EQ(wxTopLevelWindows.size(), before);
    for (wxWindow* w : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<AboutDialog*>(w), nullptr);
}

// The frame's own way of telling, as its constructor hands it to the viewer.
std::function<void(const std::string&)> TellBy(OrvelFrame* frame) {
    // Holds the bare frame pointer, so the function must not be called once the frame is gone.
    return [frame](const std::string& text) { frame->TellAboutManual(text); };
}

// The manual's window the toolkit's viewer shows, or null.
wxHtmlHelpFrame* ShownHelpFrame() {
    // Hidden help windows are passed over, so null means that none is visible, not that none
    // exists. HelpFrames below counts the hidden ones too.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* help = dynamic_cast<wxHtmlHelpFrame*>(w))
            if (help->IsShown()) return help;
    return nullptr;
}

std::size_t HelpFrames() {
    std::size_t n = 0;
    for (wxWindow* w : wxTopLevelWindows) n += dynamic_cast<wxHtmlHelpFrame*>(w) != nullptr;
    return n;
}

// Replaces the frame's viewer with one given two folders, of which the first does not exist, so
// the test also shows that a missing folder does not end the search.
TEST_F(AboutAndLaunchTest, HelpOpensTheManualsContentsPageAndItClosesWithTheProgram) {
    Probe(frame).m_helpController = qv::MakeHelpViewer(frame, {dir.File("not-here"), QV_MANUAL_DIR}, TellBy(frame));
    qvtest::DialogAnswers answers;
    Click(Probe(frame).m_helpButton);
    wxHtmlHelpFrame* help = nullptr;
    // The predicate stores the window it finds in help. The assertion stops the test on a timeout,
    // before help is dereferenced.
    ASSERT_TRUE(qvtest::PumpUntil([&] { return (help = ShownHelpFrame()) != nullptr; }, 5000));
    wxHtmlWindow* page = help->GetHelpWindow()->GetHtmlWindow();
    // The page is waited for separately, so the test does not rely on its being loaded as soon as
    // the window shows.
    ASSERT_TRUE(qvtest::PumpUntil([&] { return page->GetOpenedPage().EndsWith("index.html"); }, 5000))
        << page->GetOpenedPage();
    EXPECT_EQ(page->GetOpenedPageTitle(), "Quarvix manual");
    EXPECT_TRUE(answers.seen.empty());
    // The manual's window stays in front of the main window, which stays on top.
    EXPECT_EQ(wxGetTopLevelParent(help->GetParent()), frame);

    // A second press shows the same window again.
    Click(Probe(frame).m_helpButton);
    // Gives a second window time to appear, if the press were to make one, before the count.
    qvtest::PumpFor(200);
    EXPECT_EQ(HelpFrames(), 1u);
    EXPECT_EQ(ShownHelpFrame(), help);

    // From here on help and page may point to destroyed windows, so only the count is used.
    qvtest::CloseFrame(frame);
    qvtest::PumpUntil([] { return HelpFrames() == 0; }, 3000);
    EXPECT_EQ(HelpFrames(), 0u);
}

TEST_F(AboutAndLaunchTest, MissingManualIsReportedWithWhereItWasLookedFor) {
    // The test program's folder holds no manual: the frame's own viewer,
    // which looks beside the program, finds none and says so.
    qvtest::DialogAnswers answers;
    Click(Probe(frame).m_helpButton);
    qvtest::PumpFor(200);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].caption, "Quarvix");
    EXPECT_TRUE(answers.seen[0].message.StartsWith("The Quarvix manual was not found.")) << answers.seen[0].message;
    // Builds the expected place from the running program: for a program at /x/bin/test the message
    // has to contain /x/bin/manual.
    const wxString beside = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/manual";
    EXPECT_NE(answers.seen[0].message.Find(beside), wxNOT_FOUND) << answers.seen[0].message;
    EXPECT_EQ(ShownHelpFrame(), nullptr);

    // A help project that is not one is reported too, never shown blank.
    std::ofstream(dir.File("quarvix.hhp")) << "";
    // The empty quarvix.hhp is there to be found but has no usable content, so this takes the
    // "cannot be read" message instead of "was not found".
    Probe(frame).m_helpController = qv::MakeHelpViewer(frame, {dir.Path()}, TellBy(frame));
    // A new recorder, so the message from the first press is not counted with this one.
    qvtest::DialogAnswers again;
    Click(Probe(frame).m_helpButton);
    qvtest::PumpFor(200);
    ASSERT_EQ(again.seen.size(), 1u);
    EXPECT_NE(again.seen[0].message.Find(dir.Path() + " cannot be read"), wxNOT_FOUND) << again.seen[0].message;
    EXPECT_EQ(ShownHelpFrame(), nullptr);
}

// No and Cancel are tried first and must leave no trace of a start; only then does Yes have to
// start the program.
TEST_F(AboutAndLaunchTest, AnalyserStartsOnlyOnYesWithNoArguments) {
    qvtest::FakePrograms programs(dir.Path());
    programs.Add("Quarvix_Data_Analizer");
    for (int answer : {wxID_NO, wxID_CANCEL}) {
        qvtest::DialogAnswers answers({answer});
        Click(Probe(frame).m_analyserButton);
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].message, "Sart Quarvix log data analizer");
        EXPECT_EQ(answers.seen[0].caption, "Quarvix");
        EXPECT_TRUE(answers.seen[0].style & wxCANCEL);
        EXPECT_TRUE(answers.seen[0].style & wxYES_NO);
    }
    // A program starts in its own time, so a wrong start after either answer gets a moment to
    // leave its record before the record is expected to be empty.
    qvtest::PumpFor(300);
    EXPECT_EQ(programs.Started("Quarvix_Data_Analizer"), "");

    qvtest::DialogAnswers yes({wxID_YES});
    Click(Probe(frame).m_analyserButton);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !programs.Started("Quarvix_Data_Analizer").empty(); }, 5000));
    EXPECT_EQ(programs.Started("Quarvix_Data_Analizer"), "started \n");
}

TEST_F(AboutAndLaunchTest, MissingAnalyserIsNotReported) {
    const char* path = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid after the setenv below.
    const std::string saved = path ? path : "";
    setenv("PATH", (dir.Path() + "/nothing-here").c_str(), 1);
    qvtest::DialogAnswers answers({wxID_YES});
    Click(Probe(frame).m_analyserButton);
    // Leaves time for an error message to come up and be recorded while PATH still leads nowhere.
    // PATH is restored before the check, so later tests get it back whatever the result.
    qvtest::PumpFor(300);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(answers.seen.size(), 1u);  // the question only
}

class AboutSimTest : public qvtest::SimFrameTest {};

// Here the version comes over the connection from the simulator, where the table test above wrote
// the number 201 into the session by hand.
TEST_F(AboutSimTest, AboutBoxNamesTheConnectedInstrumentsFirmware) {
    Connect({"--firmware=2.01"});
    EXPECT_EQ(AboutVersion(frame), "Quarvix ver 2.01 connected");
}

}  // namespace
