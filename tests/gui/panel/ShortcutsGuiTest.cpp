// The front panel's keys reach their buttons, and the port box keeps typing.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace {

// Sends synthetic key events to a live main window and checks the run mode, the trigger button's
// label and a count of snapshot dialogs. Each test first settles the focus with Focus, because Key
// names the focused window as the event's source. SetUp answers each dialog with Cancel.
class ShortcutsGui : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        dialogAnswer = [this](wxDialog& dialog) {
            if (&dialog == Probe(frame).m_snapshotFileDialog) ++snapshotDialogs;
            return static_cast<int>(wxID_CANCEL);
        };
    }
    void TearDown() override { qvtest::CloseFrame(frame); }
    // A key as the toolkit hands it to the window first.
    void Key(int code, int modifiers = wxMOD_NONE) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        // Control is the one modifier carried over; others passed in are dropped.
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.SetEventObject(wxWindow::FindFocus() ? wxWindow::FindFocus() : frame);
        // ProcessEvent runs the handlers before it returns, so tests can check results straight
        // after Key.
        frame->GetEventHandler()->ProcessEvent(key);
    }
    bool Focus(wxWindow* w) {
        w->SetFocus();
        return qvtest::PumpUntil([w] {
            // Focus may land on an inner child of a composite control, so a focused descendant of
            // w counts too.
            for (wxWindow* f = wxWindow::FindFocus(); f; f = f->GetParent())
                if (f == w) return true;
            return false;
        }, 2000);
    }
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    qvtest::DialogAnswer dialogAnswer;
    int snapshotDialogs = 0;
};

TEST_F(ShortcutsGui, SPressesNormalSingleAndCtrlSTakesASnapshot) {
    ASSERT_TRUE(Focus(Probe(frame).m_startButton));
    Key('S');
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Single);
    EXPECT_EQ(Probe(frame).m_triggerModeButton->GetLabel(), "Single");
    Key('S');
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
    Key('S', wxMOD_CONTROL);
    EXPECT_EQ(snapshotDialogs, 1);
    // Still Normal: Ctrl+S must not also act as a plain S, which would have switched to Single.
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
}

TEST_F(ShortcutsGui, PortBoxKeepsPlainKeysButNotCtrlS) {
    ASSERT_TRUE(Focus(Probe(frame).m_portCombo));
    Key('S');
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal) << "an s typed into the port box pressed Single";
    Key('S', wxMOD_CONTROL);
    // A total of 1 also shows that the plain S opened no snapshot dialog.
    EXPECT_EQ(snapshotDialogs, 1);
}

TEST_F(ShortcutsGui, ADisabledButtonIsNotPressed) {
    ASSERT_TRUE(Focus(Probe(frame).m_startButton));
    Probe(frame).m_triggerModeButton->Disable();  // as with the Line trigger
    Key('S');
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
}

}  // namespace
