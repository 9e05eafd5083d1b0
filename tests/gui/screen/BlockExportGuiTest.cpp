// The screen's Export of the shown block against the simulator: the menu's
// entry waits for a block; the block written in each format of the table
// reads back as the block's volts at its V/div and time base; the name's
// extension or else the dialog's type picks the format; a file that cannot
// be written is reported and leaves nothing.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/menu.h>

#include <memory>
#include <string>

#include "export/BlockExport.h"
#include "export/ExportFormats.h"
#include "export/TraceFileReader.h"
#include "gui/frame/FrameFixture.h"
#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/panel/PanelGuiSupport.h"
#include "model/SampleGeometry.h"

namespace {

#ifdef QV_SIM_PATH

int FilterOf(const char* name) {
    const std::vector<qv::ExportFormat>& formats = qv::ExportFormats();
    for (std::size_t i = 0; i < formats.size(); ++i)
        if (formats[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ExportEntryEnabled(OrvelFrame* frame) {
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int id = menu->FindItem(wxT("Export the shown block..."));
    return id != wxNOT_FOUND && menu->IsEnabled(id);
}

TEST(BlockExportAgainstSimulator, TheShownBlockInEveryFormatReadsBackAsItsVolts) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=sine", "--ch1-amp=1.5", "--ch1-freq=1000", "--ch2=square", "--ch2-freq=400",
                           "--ch2-amp=1"});
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    EXPECT_FALSE(ExportEntryEnabled(frame));  // no block yet
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
    Probe(frame).m_ch1VoltsChoice->SetSelection(2);   // 1 V/div
    Probe(frame).m_ch2VoltsChoice->SetSelection(4);   // 200 mV/div
    Probe(frame).m_timeBaseChoice->SetSelection(10);  // 500 us/div
    frame->MarkSettingsChanged();
    wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
    frame->OnStartClick(start);
    ASSERT_TRUE(qvtest::PumpUntil(
        [&] {
            const qv::BlockStore store = Probe(frame).m_session.CopyStore();
            return store.settingsValid && store.settings.timeBaseIndex == 10 &&
                   store.settings.channels[1].voltsIndex == 4;
        },
        15000));
    // Stopped, so that the block shown stays the one compared.
    frame->OnStartClick(start);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !Probe(frame).m_session.Running().load(); }, 10000));
    qvtest::PumpFor(300);
    const qv::BlockStore store = Probe(frame).m_session.CopyStore();
    EXPECT_TRUE(ExportEntryEnabled(frame));

    const struct {
        std::string name;  // as typed
        const char* filter;
        std::string written;
        const char* format;
    } cases[] = {
        {"b", "npy", "b.npy", "npy"},
        {"typed.csv", "npy", "typed.csv", "csv"},  // the name's extension wins
        {"b", "sr", "b.sr", "sr"},
        {"b", "wav", "b.wav", "wav"},
        {"b", "mat", "b.mat", "mat"},
    };
    for (const auto& c : cases) {
        if (FilterOf(c.filter) < 0) continue;  // a build without the library
        SCOPED_TRACE(c.written);
        const wxString written = frame->ExportShownBlock(wxString(dir.File(c.name)), FilterOf(c.filter));
        ASSERT_EQ(written, wxString(dir.File(c.written)));
        if (!qv::TraceFormatReadable(c.format)) {
            EXPECT_TRUE(wxFileExists(written));
            continue;
        }
        qv::TraceFile trace;
        const qv::TraceReadResult read = qv::ReadTraceFile(dir.File(c.written), trace);
        ASSERT_TRUE(read.Ok()) << read.error;
        ASSERT_EQ(trace.Count(), static_cast<std::size_t>(qv::kPairsPerBlock));
        const double step = c.format == std::string("sr") ? 1.0 / 50000 : 20e-6;  // 500 us/div: 20 us a pair
        EXPECT_NEAR(trace.secondsPerPair, step, 1e-12);
        for (int ch = 0; ch < 2; ++ch) {
            const double unit = qv::MillivoltsPerScreenUnit(ch == 0 ? 2 : 4) / 1000.0;
            for (int k = 0; k < qv::kPairsPerBlock; k += 37) {
                const int value = store.channels[static_cast<std::size_t>(ch)].samples[k + qv::kFirstBlockPair];
                ASSERT_NEAR(trace.volts[static_cast<std::size_t>(ch)][static_cast<std::size_t>(k)], value * unit, 1e-6)
                    << ch << " " << k;
            }
        }
        if (c.format == std::string("csv")) {
            ASSERT_GE(trace.comments.size(), 3u);
            EXPECT_EQ(trace.comments[1], "time base: 500 us/div, 20 us per sample pair");
            EXPECT_EQ(trace.comments[2], "CH1: ON, DC, 1 V/div");
        }
    }

    // Through a x10 probe on CH1 the same block reads ten times its volts
    // on CH1 and its own on CH2, and the comment names the probe.
    {
        Probe(frame).m_viewOptions.probes = {10, 1};
        ASSERT_EQ(frame->ExportShownBlock(wxString(dir.File("probed.csv")), FilterOf("csv")),
                  wxString(dir.File("probed.csv")));
        Probe(frame).m_viewOptions.probes = qv::kNoProbes;
        qv::TraceFile trace;
        ASSERT_TRUE(qv::ReadTraceFile(dir.File("probed.csv"), trace).Ok());
        ASSERT_EQ(trace.Count(), static_cast<std::size_t>(qv::kPairsPerBlock));
        ASSERT_GE(trace.comments.size(), 4u);
        EXPECT_EQ(trace.comments[2], "CH1: ON, DC, 1 V/div, probe x10 (10 V/div at its tip)");
        EXPECT_EQ(trace.comments[3], "CH2: ON, DC, 200 mV/div");
        for (int ch = 0; ch < 2; ++ch) {
            const double unit = qv::MillivoltsPerScreenUnit(ch == 0 ? 2 : 4) / 1000.0 * (ch == 0 ? 10 : 1);
            for (int k = 0; k < qv::kPairsPerBlock; k += 37) {
                const int value = store.channels[static_cast<std::size_t>(ch)].samples[k + qv::kFirstBlockPair];
                ASSERT_NEAR(trace.volts[static_cast<std::size_t>(ch)][static_cast<std::size_t>(k)], value * unit, 1e-6)
                    << ch << " " << k;
            }
        }
    }

    // The menu's entry: its file dialog offers every format of the table,
    // and the type chosen there gives the name its extension.
    {
        wxString wildcard;
        int shown = 0;
        const std::string chosen = dir.File("chosen");
        qvtest::DialogAnswer answer([&](wxDialog& dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(&dialog);
            if (!files) return static_cast<int>(wxID_CANCEL);
            ++shown;
            wildcard = files->GetWildcard();
            files->SetFilterIndex(FilterOf("npy"));
            files->SetPath(chosen);
            // The toolkit's chooser takes the path over in its own time.
            EXPECT_TRUE(qvtest::PumpUntil([files, chosen] { return files->GetPath() == wxString(chosen); }, 20000));
            return static_cast<int>(wxID_OK);
        });
        std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
        wxCommandEvent click(wxEVT_MENU, menu->FindItem(wxT("Export the shown block...")));
        frame->OnBlockExportMenu(click);
        ASSERT_EQ(shown, 1);
        for (const qv::ExportFormat& format : qv::ExportFormats())
            EXPECT_NE(wildcard.Find(wxString::FromUTF8(format.kind + "|" + qv::DialogPatterns(format))), wxNOT_FOUND)
                << format.name;
        qv::TraceFile trace;
        EXPECT_TRUE(qv::ReadTraceFile(dir.File("chosen.npy"), trace).Ok());
        EXPECT_EQ(trace.Count(), static_cast<std::size_t>(qv::kPairsPerBlock));
    }

    // A folder that is not there: the message, and no file.
    qvtest::DialogAnswers answers;
    EXPECT_EQ(frame->ExportShownBlock(wxString(dir.File("no/such/b.csv")), 0), wxString());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_NE(answers.seen[0].message.Find(wxT("cannot be written")), wxNOT_FOUND);
    EXPECT_FALSE(wxFileExists(wxString(dir.File("no/such/b.csv"))));
    qvtest::CloseFrame(frame);
}

#endif

}  // namespace
