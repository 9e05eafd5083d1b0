// The window comes first: it is on screen and answers while the instrument
// behind the start-up port is identified on a helper thread, the screen and
// the connection picture say that identification is under way, and what
// needs an instrument says so until it has answered.
#include <gtest/gtest.h>

#include <wx/evtloop.h>

#include <chrono>
#include <functional>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/panel/PanelGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "screen/ScreenSnapshot.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pumps as the program's own event loop does, dispatching rather than
// yielding: inside a yield the program's waits that keep the window alive
// are refused (the toolkit allows no nested yield), as they never are for
// a user.
bool DispatchUntil(const std::function<bool()>& done, int timeoutMs) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && Clock::now() < deadline) {
        loop.DispatchTimeout(10);
        wxTheApp->ProcessPendingEvents();
    }
    return done();
}

TEST(WindowFirst, TheWindowAnswersWhileTheInstrumentIsIdentified) {
    qvtest::TempWorkDir dir;
    // An instrument that answers nothing: identification waits out every reply.
    qvtest::Simulator sim({"--silent"});
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());

    struct Seen {
        bool ran = false, identifying = false, shown = false;
        std::string notice;
        wxString toolTip;
        std::vector<wxString> messages;
        Clock::time_point at;
    } seen;
    OrvelFrame* frame = new OrvelFrame(nullptr, -1);
    frame->Show();
    const Clock::time_point shown = Clock::now();
    // Queued behind the start-up connection: it runs only if the window's
    // event loop goes on while the instrument is being identified.
    frame->CallAfter([&] {
        seen.ran = true;
        seen.at = Clock::now();
        seen.identifying = Probe(frame).m_startupIdentification;
        seen.shown = frame->IsShown();
        seen.notice = frame->TakeScreenSnapshot().linkNotice;
        seen.toolTip = Probe(frame).m_connectionBitmap->GetToolTipText();
        qvtest::DialogAnswers answers;
        qvtest::Click(Probe(frame).m_startButton);
        qvtest::Click(Probe(frame).m_zeroCalButton);
        seen.messages = answers.Messages();
    });
    ASSERT_TRUE(DispatchUntil([&] { return seen.ran && !Probe(frame).m_startupIdentification; }, 15000));
    const Clock::time_point identified = Clock::now();

    EXPECT_TRUE(seen.identifying) << "the call waited for the identification";
    EXPECT_TRUE(seen.shown);
    // Soon after the window is shown, while the identification has most of
    // its silent replies still to wait out.
    EXPECT_LT(seen.at - shown, std::chrono::milliseconds(500 * QV_TIME_SCALE));
    EXPECT_GT(identified - seen.at, std::chrono::milliseconds(500)) << "identification was over too soon to tell";
    EXPECT_EQ(seen.notice, "Identifying the instrument...");
    EXPECT_EQ(seen.toolTip, "Identifying the instrument...");
    const wxString wait = "The instrument is being identified; try again in a moment.";
    EXPECT_EQ(seen.messages, (std::vector<wxString>{wait, wait}));
    EXPECT_FALSE(Probe(frame).m_isRunning);

    // The silent line is no instrument; the notice goes with the attempt.
    EXPECT_FALSE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_yellow");
    EXPECT_TRUE(frame->TakeScreenSnapshot().linkNotice.empty());
    EXPECT_EQ(Probe(frame).m_connectionBitmap->GetToolTipText(), "No Quarvix answered on this port");
    qvtest::CloseFrame(frame);
}

TEST(WindowFirst, AnInstrumentThatAnswersIsConnectedWithoutAClick) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim;
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
    EXPECT_TRUE(frame->TakeScreenSnapshot().linkNotice.empty());
    qvtest::CloseFrame(frame);
}

}  // namespace
