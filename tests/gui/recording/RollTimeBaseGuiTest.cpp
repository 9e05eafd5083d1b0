// The two roll time bases against the simulator: the instrument sends a
// pair every 4 ms at both (they share its time code), so "100 ms/div" shows
// 250 pairs across the screen and "250 ms/div" 625. A 1 Hz sine spans the
// divisions the label says, live and played back; a page of playback says
// the time it moved; the recording clock keeps real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/SimFixture.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ReadoutText.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenWindow.h"

namespace {

using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;

constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x, y;
};

// The longest unbroken run of CH1's trace segments as drawn.
std::vector<Point> LongestTraceRun(OrvelFrame* f) {
    qv::RecordingSurface surface;
    const qv::ScreenSnapshot snap = f->TakeScreenSnapshot();
    qv::RenderScope(snap, surface);
    const qv::Rgb colour = snap.colours[qv::DisplayColour::Ch1];
    std::vector<std::vector<Point>> runs;
    for (const qv::Primitive& p : surface.Primitives()) {
        if (p.kind != qv::Primitive::Kind::Line || p.colour != colour || p.penWidth != 2) continue;
        if (p.x2 <= p.x1 || p.x1 < 10 || p.x2 > 510) continue;
        if (runs.empty() || runs.back().back().x != p.x1) runs.push_back({{double(p.x1), double(p.y1)}});
        runs.back().push_back({double(p.x2), double(p.y2)});
    }
    std::vector<Point> best;
    for (auto& r : runs)
        if (r.size() > best.size()) best = r;
    return best;
}

// The period in pixels of the sine that fits the points best (least squares
// over a grid of periods, amplitude, phase and offset solved for each).
double FittedPeriod(const std::vector<Point>& points) {
    double bestPeriod = 0, bestResidual = 1e300;
    for (double period = 60; period <= 1500; period += 0.5) {
        // Normal equations of y = a sin + b cos + c.
        double m[3][4] = {};
        for (const Point& p : points) {
            const double w = 2 * kPi * p.x / period;
            const double v[3] = {std::sin(w), std::cos(w), 1.0};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) m[i][j] += v[i] * v[j];
                m[i][3] += v[i] * p.y;
            }
        }
        for (int i = 0; i < 3; ++i)
            for (int k = i + 1; k < 3; ++k) {
                const double r = m[k][i] / m[i][i];
                for (int j = i; j < 4; ++j) m[k][j] -= r * m[i][j];
            }
        double c[3];
        for (int i = 2; i >= 0; --i) {
            double s = m[i][3];
            for (int j = i + 1; j < 3; ++j) s -= m[i][j] * c[j];
            c[i] = s / m[i][i];
        }
        double residual = 0;
        for (const Point& p : points) {
            const double w = 2 * kPi * p.x / period;
            const double e = p.y - (c[0] * std::sin(w) + c[1] * std::cos(w) + c[2]);
            residual += e * e;
        }
        if (residual < bestResidual) {
            bestResidual = residual;
            bestPeriod = period;
        }
    }
    return bestPeriod;
}

class RollTimeBaseTest : public qvtest::SimFrameTest {
protected:
    void TearDown() override {
        script.reset();
        if (frame) Probe(frame).m_isRunning = false;
        qvtest::SimFrameTest::TearDown();
    }

    void StartAcquiring(int timeBase) {
        Connect({"--ch1=sine", "--ch1-freq=1", "--ch1-amp=1.5", "--ch2=off"});
        ASSERT_FALSE(HasFatalFailure());
        Select(Probe(frame).m_ch1VoltsChoice, 2);  // 1 V/div
        Select(Probe(frame).m_timeBaseChoice, timeBase);
        Probe(frame).m_saveFileDialog->Destroy();
        Probe(frame).m_saveFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        Probe(frame).m_openFileDialog->Destroy();
        Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
        script = std::make_unique<qvtest::DialogScript>();
        Click(Probe(frame).m_startButton);
        ASSERT_TRUE(Probe(frame).m_isRunning);
        ASSERT_TRUE(WaitForSent("SCN\r\n", 2, 10000));
    }

    void StartRecording(const std::string& path) {
        script->path = path;
        qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
        ASSERT_TRUE(Probe(frame).m_isRecording);
    }

    void OpenLog(const std::string& path) {
        script->path = path;
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
        ASSERT_TRUE(Probe(frame).m_isPlayingBack);
    }

    std::unique_ptr<qvtest::DialogScript> script;
};

class RollTimeBases : public RollTimeBaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(RollTimeBases, AOneHertzSineSpansTheDivisionsItsLabelSaysLiveAndPlayedBack) {
    const int timeBase = GetParam();
    const double secondsPerDivision = qv::TimeBaseValue(timeBase) * 1e-8;
    const double periodPixels = 1.0 / secondsPerDivision * qv::kScreenUnitsPerDivision;  // 500 or 200
    StartAcquiring(timeBase);
    if (HasFatalFailure()) return;
    const std::string path = dir.File("roll.log");
    StartRecording(path);
    if (HasFatalFailure()) return;
    // A screen and a half: the roll display is full.
    PumpFor(static_cast<int>(secondsPerDivision * 10 * 1500) + 500);

    const std::vector<Point> live = LongestTraceRun(frame);
    ASSERT_GT(live.size(), 100u);
    EXPECT_NEAR(FittedPeriod(live), periodPixels, periodPixels * 0.02) << "live";

    qvtest::ToggleClick(Probe(frame).m_recordToggle, false);
    Click(Probe(frame).m_startButton);
    ASSERT_FALSE(Probe(frame).m_isRunning);
    const std::int32_t step = Probe(frame).m_recordTimeStep;
    EXPECT_EQ(step, 4000);
    OpenLog(path);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Probe(frame).m_recordTimeStep, 4000);
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), timeBase);
    frame->RenderScreen();
    const std::vector<Point> played = LongestTraceRun(frame);
    ASSERT_GT(played.size(), 200u);
    EXPECT_NEAR(FittedPeriod(played), periodPixels, periodPixels * 0.02) << "played back";
    // The whole screen is one unbroken trace of its ten divisions.
    EXPECT_EQ(played.front().x, 10);
    EXPECT_GE(played.back().x, 508);

    // A page is half a screen: five divisions of the label's time, and the
    // position text says so.
    const int before = qv::PlaybackWindow(Probe(frame).m_logSampleCount, Probe(frame).m_screenPairs,
                                          Probe(frame).m_hOffset, Probe(frame).m_hOffsetFine)
                           .start;
    wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
    down.m_x = up.m_x = Probe(frame).m_pageRightRect.x + Probe(frame).m_pageRightRect.width / 2;
    down.m_y = up.m_y = Probe(frame).m_pageRightRect.y + Probe(frame).m_pageRightRect.height / 2;
    frame->OnScreenLeftDown(down);
    frame->OnScreenLeftUp(up);
    frame->RenderScreen();
    const int after = qv::PlaybackWindow(Probe(frame).m_logSampleCount, Probe(frame).m_screenPairs,
                                         Probe(frame).m_hOffset, Probe(frame).m_hOffsetFine)
                          .start;
    const std::int64_t micros = static_cast<std::int64_t>(after - before) * step;
    EXPECT_NEAR(micros * 1e-6, 5 * secondsPerDivision, 5 * secondsPerDivision * 0.01);
    qv::RecordingSurface surface;
    qv::RenderScope(frame->TakeScreenSnapshot(), surface);
    bool shown = false;
    for (const qv::Primitive& p : surface.Primitives())
        shown = shown || (p.kind == qv::Primitive::Kind::Text &&
                          p.text == qv::PlaybackPositionText(static_cast<std::int64_t>(after) * step));
    EXPECT_TRUE(shown) << qv::PlaybackPositionText(static_cast<std::int64_t>(after) * step);
}

INSTANTIATE_TEST_SUITE_P(Sim, RollTimeBases, ::testing::Values(17, 18),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 17 ? std::string("At100ms") : std::string("At250ms");
                         });

// A minute of recording at "250 ms/div": the clock on the screen, the log's
// pairs at 4 ms each and the wall clock agree within 1 %.
TEST_F(RollTimeBaseTest, TheRecordingClockKeepsRealTimeForAMinute) {
    StartAcquiring(18);
    if (HasFatalFailure()) return;
    const std::string path = dir.File("minute.log");
    StartRecording(path);
    if (HasFatalFailure()) return;
    const auto started = std::chrono::steady_clock::now();
    PumpFor(60000);
    qvtest::ToggleClick(Probe(frame).m_recordToggle, false);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double clock = Probe(frame).m_recordedTime * 1e-6;
    const std::vector<unsigned char> log = qvtest::ReadFileBytes(path);
    ASSERT_GT(log.size(), 356u);
    const double logged = static_cast<double>((log.size() - 356) / 2) * 0.004;
    std::printf("recording clock %.3f s, log pairs %.3f s, wall clock %.3f s: %+.2f %%\n", clock, logged, wall,
                (clock - wall) / wall * 100);
    EXPECT_NEAR(clock, wall, wall * 0.01) << "recording clock";
    EXPECT_NEAR(logged, wall, wall * 0.01) << "pairs in the log";
    EXPECT_DOUBLE_EQ(clock, logged);
}

}  // namespace
