// A huge log: a valid header and 2 GB of body (a sparse file). The load runs
// on a thread of its own behind a progress dialog: the window's events keep
// being served, Cancel ends it within a second with everything as before,
// closing the window ends it within two seconds, and a load left to finish
// holds about the file's size in memory.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/progdlg.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "recording/LogLoadJob.h"
#include "support/ProcessMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kHugeBody = 2ull << 30;
// A sanitizer build reads and checks memory many times slower: its bounds
// are wider, and the load left to finish is smaller (still one for the
// thread and the dialog). The figures are those of the normal build.
constexpr bool kSanitized = QV_SANITIZED != 0;
constexpr double kSlower = kSanitized ? 5.0 : 1.0;
constexpr std::uint64_t kFinishedBody = kSanitized ? 256ull << 20 : kHugeBody;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class HugeLog : public qvtest::PlaybackFrameTest {
protected:
    void TearDown() override {
        qvtest::PlaybackFrameTest::TearDown();
        ::unlink(path.c_str());
    }
    // A log at "2,5 ms/div" whose body is bodyBytes of zeros that take no
    // disk space.
    void MakeSparse(std::uint64_t bodyBytes) {
        qv::SettingsRecord r;
        r.timeBase = 12;
        const int zero[6] = {0, 0, 0, 0, 0, 0};
        qvtest::WriteFileBytes(path, qvtest::LiteralLogHeader(r, zero, zero, "cal.cal", "Quarvix 2.10"));
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(356 + bodyBytes)), 0);
    }
    void StartOpening() {
        script->path = path;
        const auto t0 = Clock::now();
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
        EXPECT_LT(Seconds(t0), 0.5) << "the click returns while the log loads";
    }
    // The longest wait of a posted call for the event loop over ms.
    double LongestEventWait(int ms) {
        double longest = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            const auto posted = Clock::now();
            bool served = false;
            frame->CallAfter([&served] { served = true; });
            qvtest::PumpUntil([&served] { return served; }, 5000);
            longest = std::max(longest, Seconds(posted));
            qvtest::PumpFor(10);
        }
        return longest;
    }

    std::string path = dir.File("huge.log");
};

TEST_F(HugeLog, TheWindowIsServedAndCancelEndsTheLoadWithinASecond) {
    MakeSparse(kHugeBody);
    const int timeBase = Probe(frame).m_timeBaseChoice->GetSelection();
    StartOpening();
    ASSERT_TRUE(Probe(frame).m_logLoad);
    ASSERT_NE(Probe(frame).m_logLoadDialog, nullptr);
    // Served within moments even on a busy machine (or under a sanitizer),
    // not after the whole load.
    const double longest = LongestEventWait(400);
    std::printf("longest wait of the event loop while loading: %.3f s\n", longest);
    EXPECT_LT(longest, 1.0 * kSlower) << "the event loop kept serving while the log loads";
    ASSERT_TRUE(Probe(frame).m_logLoad) << "2 GB take longer than that";
    EXPECT_TRUE(
        qvtest::PumpUntil([this] { return !Probe(frame).m_logLoad || Probe(frame).m_logLoad->Fraction() > 0; }, 10000))
        << "the load moves on";
    ASSERT_TRUE(Probe(frame).m_logLoad);

    // The dialog's Cancel, as a user presses it.
    wxWindow* cancel = Probe(frame).m_logLoadDialog->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    const auto t0 = Clock::now();
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    press.SetEventObject(cancel);
    cancel->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(qvtest::PumpUntil([this] { return !Probe(frame).m_logLoad; }, 5000));
    const double took = Seconds(t0);
    EXPECT_LT(took, 1.0 * kSlower);
    RecordProperty("cancel_seconds", std::to_string(took));
    std::printf("cancel took %.3f s\n", took);

    // As before the attempt.
    EXPECT_EQ(Probe(frame).m_logLoadDialog, nullptr);
    EXPECT_FALSE(Probe(frame).m_openLogToggle->GetValue());
    EXPECT_FALSE(Probe(frame).m_isPlayingBack);
    EXPECT_EQ(Probe(frame).m_playback, nullptr);
    EXPECT_TRUE(Probe(frame).m_startButton->IsEnabled());
    EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), timeBase) << "nothing of the log applied";
    EXPECT_TRUE(script->messages.empty());
}

// The close a SIGTERM makes (the window's close) while the log loads.
TEST_F(HugeLog, ClosingTheWindowDuringTheLoadEndsWithinTwoSeconds) {
    MakeSparse(kHugeBody);
    StartOpening();
    ASSERT_TRUE(Probe(frame).m_logLoad);
    qvtest::PumpFor(300);
    const auto t0 = Clock::now();
    qvtest::CloseFrame(frame);
    const double took = Seconds(t0);
    EXPECT_LT(took, 2.0 * kSlower);
    std::printf("close took %.3f s\n", took);
}

// Left to finish, the whole 2 GB plays back, holding about the file's size.
TEST_F(HugeLog, ALoadLeftToFinishPlaysBackInTheFilesSize) {
    MakeSparse(kFinishedBody);
    const long before = qvtest::ProcStatusKb("VmRSS:");
    StartOpening();
    ASSERT_TRUE(qvtest::PumpUntil([this] { return Probe(frame).m_isPlayingBack; }, 240000));
    EXPECT_FALSE(Probe(frame).m_logLoad);
    EXPECT_EQ(Probe(frame).m_logSampleCount, static_cast<int>(kFinishedBody / 2));
    frame->RenderScreen();
    const long peak = qvtest::ProcStatusKb("VmHWM:");
    const double growth = static_cast<double>(peak - before) * 1024.0 / static_cast<double>(kFinishedBody);
    std::printf("peak resident %ld MiB, growth %.3f x the %llu MiB body\n", peak / 1024, growth,
                static_cast<unsigned long long>(kFinishedBody >> 20));
    RecordProperty("peak_resident_MiB", std::to_string(peak / 1024));
    // A sanitizer keeps shadow memory for every byte written (ThreadSanitizer
    // several times the data): the bound holds for the program as shipped.
    if (!kSanitized) {
        EXPECT_LT(growth, 1.15) << "about the size of the file, not two ints per pair";
    }
    EXPECT_TRUE(script->messages.empty());
}

}  // namespace
