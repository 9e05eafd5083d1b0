// A close (what SIGTERM and SIGINT do) while a modal dialog is open or a
// nested wait runs: the dialog is ended, the handler under it returns, and
// only then does the window go, within two seconds. Before, the window was
// destroyed inside the dialog's loop and the handler went on with freed
// state. Each dialog is really shown; a stand-in closes the window once it
// is up (and, should the program not end it, dismisses it after three
// seconds so that the test fails instead of hanging).
#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "gui/panel/PanelGuiSupport.h"
#include "gui/reliability/ReliabilitySupport.h"
#include "mainwindow/OrvelDialogEnd.h"

namespace {

using Clock = std::chrono::steady_clock;
using qvtest::Click;
using qvtest::PumpUntil;

// Lets every dialog show; the one numbered `closeAt` (counted from 1) gets
// the close once it is up. Earlier ones are answered with `answer`.
class CloseWhenShown : public wxModalDialogHook {
public:
    CloseWhenShown(OrvelFrame* frame, int closeAt = 1, int answer = wxID_OK)
        : m_frame(frame), m_closeAt(closeAt), m_answer(answer) {
        m_close.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            asked = Clock::now();
            closed = true;
            if (m_frame) m_frame->Close(true);
        });
        m_dismiss.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_open) {
                leftOpen = true;
                EndShownDialog(*m_open, wxID_CANCEL);
            }
        });
        Register();
    }
    ~CloseWhenShown() override { Unregister(); }

    int shown = 0;
    bool closed = false;
    bool leftOpen = false;  // the program did not end the dialog itself
    Clock::time_point asked;

protected:
    int Enter(wxDialog* dialog) override {
        ++shown;
        if (shown < m_closeAt) return m_answer;
        m_open = dialog;
        m_close.StartOnce(300);
        m_dismiss.StartOnce(3000);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dialog == m_open) m_open = nullptr;
    }

private:
    wxWeakRef<OrvelFrame> m_frame;
    int m_closeAt;
    int m_answer;
    wxDialog* m_open = nullptr;
    wxTimer m_close, m_dismiss;
};

// The window is gone within two seconds of the close, and the dialog was
// ended by the program.
void ExpectClosedUnderDialog(OrvelFrame*& frame, const CloseWhenShown& hook) {
    OrvelFrame* f = frame;
    ASSERT_TRUE(hook.closed) << "no dialog was shown";
    EXPECT_TRUE(PumpUntil([f] { return wxTopLevelWindows.Find(f) == nullptr; }, 5000));
    EXPECT_LT(Clock::now() - hook.asked, std::chrono::seconds(2 * QV_TIME_SCALE));
    EXPECT_FALSE(hook.leftOpen) << "the dialog stayed open under the close";
    frame = nullptr;
}

struct DialogCase {
    const char* name;
    std::function<void(OrvelFrame*)> open;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class CloseUnderDialog : public qvtest::FrameTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(CloseUnderDialog, EndsTheDialogThenTheWindow) {
    CloseWhenShown hook(frame);
    GetParam().open(frame);
    ExpectClosedUnderDialog(frame, hook);
}

INSTANTIATE_TEST_SUITE_P(
    EveryDialogWithoutAnInstrument, CloseUnderDialog,
    ::testing::Values(
        DialogCase{"RecordMessage", [](OrvelFrame* f) { qvtest::Toggle(Probe(f).m_recordToggle, true); }},
        DialogCase{"SearchQuestion", [](OrvelFrame* f) { Click(Probe(f).m_searchButton); }},
        DialogCase{"StartMessage", [](OrvelFrame* f) { Click(Probe(f).m_startButton); }},
        DialogCase{"ZeroCalibrationMessage", [](OrvelFrame* f) { Click(Probe(f).m_zeroCalButton); }},
        DialogCase{"ColourDialog", [](OrvelFrame* f) { Click(Probe(f).m_ch1Tab); }},
        DialogCase{"DefaultColoursQuestion", [](OrvelFrame* f) { Click(Probe(f).m_defaultColoursButton); }},
        DialogCase{"SnapshotFileDialog", [](OrvelFrame* f) { Click(Probe(f).m_snapshotButton); }},
        DialogCase{"OpenLogFileDialog", [](OrvelFrame* f) { qvtest::Toggle(Probe(f).m_openLogToggle, true); }},
        DialogCase{"AnalyserQuestion", [](OrvelFrame* f) { Click(Probe(f).m_analyserButton); }},
        DialogCase{"AboutBox", [](OrvelFrame* f) { Click(Probe(f).m_aboutButton); }}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// Every dialog the frame owns goes with it (the colour dialog was never
// freed).
TEST_F(CloseUnderDialog, FreesTheDialogsTheFrameOwns) {
    wxWeakRef<wxDialog> colours(Probe(frame).m_colourDialog);
    wxWeakRef<wxDialog> save(Probe(frame).m_saveFileDialog);
    wxWeakRef<wxDialog> open(Probe(frame).m_openFileDialog);
    wxWeakRef<wxDialog> snapshot(Probe(frame).m_snapshotFileDialog);
    ASSERT_TRUE(colours && save && open && snapshot);
    qvtest::CloseFrame(frame);
    EXPECT_FALSE(colours) << "colour dialog";
    EXPECT_FALSE(save) << "save dialog";
    EXPECT_FALSE(open) << "open dialog";
    EXPECT_FALSE(snapshot) << "snapshot dialog";
}

class CloseUnderDialogWithInstrument : public qvtest::FaultTest {
protected:
    bool FileExists(const std::string& path) {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
};

TEST_F(CloseUnderDialogWithInstrument, RecordFileDialog) {
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    qvtest::Select(Probe(frame).m_timeBaseChoice, 13);
    Click(Probe(frame).m_startButton);
    CloseWhenShown hook(frame);
    qvtest::Toggle(Probe(frame).m_recordToggle, true);
    ExpectClosedUnderDialog(frame, hook);
    EXPECT_EQ(qvtest::ReadSent(RecordPath(), "REC").sentAfter, "") << "no recording was started";
}

TEST_F(CloseUnderDialogWithInstrument, ZeroCalibrationQuestion) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--ch1=off", "--ch2=off"}));
    const std::string cal = dir.File(Probe(frame).m_identity.calFileName);
    CloseWhenShown hook(frame);
    Click(Probe(frame).m_zeroCalButton);
    ExpectClosedUnderDialog(frame, hook);
    EXPECT_FALSE(FileExists(cal));
}

// The close comes during the calibration's cycles: they stop after the one
// under way, and no calibration file is written.
TEST_F(CloseUnderDialogWithInstrument, ZeroCalibrationRunning) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--ch1=off", "--ch2=off"}));
    const std::string cal = dir.File(Probe(frame).m_identity.calFileName);
    qvtest::DialogAnswers answers({wxID_OK});
    OrvelFrame* f = frame;
    Clock::time_point asked;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        asked = Clock::now();
        f->Close(true);
    });
    timer.StartOnce(200);
    Click(Probe(frame).m_zeroCalButton);
    EXPECT_TRUE(PumpUntil([f] { return wxTopLevelWindows.Find(f) == nullptr; }, 5000));
    frame = nullptr;
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2 * QV_TIME_SCALE));
    EXPECT_EQ(answers.seen.size(), 1u) << "no message after the close";
    EXPECT_FALSE(FileExists(cal));
}

TEST_F(CloseUnderDialogWithInstrument, ZeroCalibrationClosingMessage) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--ch1=off", "--ch2=off"}));
    CloseWhenShown hook(frame, 2);  // the question answered, the result shown
    Click(Probe(frame).m_zeroCalButton);
    ExpectClosedUnderDialog(frame, hook);
    EXPECT_EQ(hook.shown, 2);
}

}  // namespace
