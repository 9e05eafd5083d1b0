// The analyser and the main program's playback on the same log recorded
// through the simulator: the same samples, the same cursor readings (the
// main program's Cursor box as it draws it) and the same automatic
// measurements over the same range.
#include <wx/listctrl.h>

#include <cstdlib>

#include "analyser/RangeMeasurements.h"
#include "dsp/BlockMeasurements.h"
#include "gui/analyser/AnalyserGuiSupport.h"
#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "recording/LogPlayback.h"
#include "screen/ScreenSnapshot.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenWindow.h"
#include "settings/SettingsRefresh.h"

namespace {

// The two lines of the main program's Cursor box: time, then voltage.
std::pair<std::string, std::string> CursorBoxLines(OrvelFrame* frame) {
    qv::RecordingSurface surface;
    qv::RenderScope(frame->TakeScreenSnapshot(), surface);
    std::pair<std::string, std::string> lines;
    for (const qv::Primitive& p : surface.Primitives()) {
        if (p.kind != qv::Primitive::Kind::Text || p.x1 != 351) continue;
        if (p.y1 == 357) lines.first = p.text;
        if (p.y1 == 369) lines.second = p.text;
    }
    return lines;
}

// "10.00 ms/100.00 Hz" -> 0.01; "520 mV" -> 0.52; "1.25 V" -> 1.25.
double Seconds(const std::string& text) {
    const double v = std::atof(text.c_str());
    if (text.find(" ms") != std::string::npos) return v * 1e-3;
    if (text.find(" us") != std::string::npos) return v * 1e-6;
    return v * 1e-9;  // "ns"
}
double Volts(const std::string& text) {
    const double v = std::atof(text.c_str());
    return text.find(" mV") != std::string::npos ? v * 1e-3 : v;
}

class AgreementTest : public ::testing::Test {
protected:
    void SetUp() override {
        log = dir.File("agree.log");
        // "2,5 ms/div": the main program draws a log at 5 pixels a pair there,
        // 250 us a pair, so its cursor time is the log's own time.
        ASSERT_TRUE(qvtest::MakeSimLog(log, "--seconds=20 --time-base=12 --ch1=sine:37:2.6 --ch2=triangle:9:1.5 "
                                            "--ch1-volts=1 --ch2-volts=2"));
        main = qvtest::CreateFrame();
        Probe(main).m_openFileDialog->Destroy();
        Probe(main).m_openFileDialog = new qvtest::ScriptedFileDialog(main, wxFD_OPEN);
        {
            qvtest::DialogScript script;
            script.path = log;
            qvtest::ToggleClick(Probe(main).m_openLogToggle, true);
            ASSERT_TRUE(script.messages.empty());
        }
        ASSERT_TRUE(Probe(main).m_isPlayingBack);
        analyser = new AnalyserFrame(wxString(dir.File("analyser.conf")));
        analyser->Show();
        ASSERT_TRUE(analyser->OpenLog(log));
    }
    void TearDown() override {
        if (analyser) analyser->Destroy();
        qvtest::CloseFrame(main);
    }

    qvtest::TempWorkDir dir;
    std::string log;
    OrvelFrame* main = nullptr;
    AnalyserFrame* analyser = nullptr;
};

TEST_F(AgreementTest, SamplesCursorsAndMeasurementsAgreeWithThePlaybackView) {
    const qv::AnalysedLog& a = *analyser->Log();
    ASSERT_EQ(static_cast<int>(a.Count()), Probe(main).m_logSampleCount);
    // The playback view's values, as its screen converts them.
    ASSERT_TRUE(Probe(main).m_playback);
    std::vector<int> playback1(a.Count()), playback2(a.Count());
    Probe(main).m_playback->Read(0, Probe(main).m_logSampleCount, playback1.data(), playback2.data());
    for (std::size_t i = 0; i < a.Count(); i += 997) {
        ASSERT_EQ(a.Value(0, i), playback1[i]) << i;
        ASSERT_EQ(a.Value(1, i), playback2[i]) << i;
    }
    ASSERT_EQ(qv::RecordTimeStep(Probe(main).m_timeBaseChoice->GetSelection()), 250);

    // Page the main program some way into the log; its screen shows pairs
    // start, start + 1, ... at x = 10, 15, ...
    Probe(main).m_hOffsetFine = 4000;
    main->RenderScreen();
    const qv::ScreenWindow w =
        qv::PlaybackWindow(Probe(main).m_logSampleCount, 5, Probe(main).m_hOffset, Probe(main).m_hOffsetFine);
    ASSERT_GT(w.start, 1000);

    struct Case {
        int from, to;  // pairs after the window's start
        int channel;
    };
    const Case cases[] = {{3, 91, 0}, {90, 12, 1}, {0, 99, 0}, {40, 41, 1}};
    for (const Case& c : cases) {
        const std::size_t i1 = w.start + c.from, i2 = w.start + c.to;
        // The main program: X cursors on the two pairs' columns, Y cursors on
        // the trace's rows there (rows count down from the zero line).
        Probe(main).m_cursorXToggle->SetValue(true);
        Probe(main).m_cursorYToggle->SetValue(true);
        Probe(main).m_cursorChannel = static_cast<unsigned char>(c.channel);
        Probe(main).m_cursorX1 = qv::kTraceLeft + 5 * c.from;
        Probe(main).m_cursorX2 = qv::kTraceLeft + 5 * c.to;
        const int* trace = c.channel == 0 ? playback1.data() : playback2.data();
        Probe(main).m_cursorY1 = 180 - trace[i1];
        Probe(main).m_cursorY2 = 180 - trace[i2];
        const auto [timeText, voltText] = CursorBoxLines(main);
        ASSERT_FALSE(timeText.empty());
        ASSERT_FALSE(voltText.empty());

        // The analyser: X1 and X2 on the same pairs.
        analyser->Canvas()->SetCursors({i1, i2});
        const std::optional<qv::CursorReading> r = qv::ReadCursors(a, analyser->Canvas()->Cursors());
        ASSERT_TRUE(r);
        EXPECT_NEAR(std::abs(r->deltaTime), Seconds(timeText), 0.006e-3) << timeText;
        EXPECT_NEAR(std::abs(r->deltaVolts[c.channel]), Volts(voltText),
                    Volts(voltText) < 1 ? 0.0006 : 0.006)
            << voltText;

        // Measurements: the main program's block measurement of those screen
        // values against the analyser's list.
        const std::size_t lo = std::min(i1, i2), n = std::max(i1, i2) - lo + 1;
        for (int ch = 0; ch < 2; ++ch) {
            const int* values = ch == 0 ? playback1.data() : playback2.data();
            const int volts =
                ch == 0 ? Probe(main).m_ch1VoltsChoice->GetSelection() : Probe(main).m_ch2VoltsChoice->GetSelection();
            const qv::ChannelMeasurements m = qv::MeasurePixels(values + lo, n, volts, 250e-6, false);
            for (int k = 0; k < qv::kMeasurementCount; ++k) {
                const auto which = static_cast<qv::Measurement>(k);
                EXPECT_EQ(analyser->MeasurementList()->GetItemText(k, 1 + ch),
                          wxString::FromUTF8(qv::FormatMeasurement(m, which).c_str()))
                    << qv::MeasurementLabel(which) << " CH" << ch + 1 << " pairs " << lo << "+" << n;
            }
        }
    }
    // Something was measured, not only "---".
    EXPECT_NE(analyser->MeasurementList()->GetItemText(0, 1), wxT("---"));
    qvtest::Screenshot("agreement-analyser-and-playback");
}

}  // namespace
