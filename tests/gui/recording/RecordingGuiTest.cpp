// RECORD as the user meets it: the refusals, the file dialog, the header of
// a fresh log, the end of a recording, and a disk that fills up.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "settings/SettingsRecord.h"

namespace {

constexpr const char* kNotRunning = "Start the device operation before start registration.";

class RecordingGui : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        script = std::make_unique<qvtest::DialogScript>();
    }
    void TearDown() override {
        script.reset();
        Probe(frame).m_isRunning = false;
        qvtest::CloseFrame(frame);
    }
    // Acquisition "running" with no instrument: the pump finds no port and
    // leaves the line alone, so only the recording code writes the log.
    void RunAt(int timeBase) {
        Probe(frame).m_timeBaseChoice->SetSelection(timeBase);
        Probe(frame).m_recordToggle->Enable(timeBase >= 12);
        frame->PublishPanelState();
        Probe(frame).m_isRunning = true;
    }
    void ExpectIdleControls() {
        EXPECT_FALSE(Probe(frame).m_recordToggle->GetValue());
        EXPECT_FALSE(Probe(frame).m_isRecording);
        EXPECT_TRUE(Probe(frame).m_openLogToggle->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_ch1VoltsChoice->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_ch2VoltsChoice->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
    }

    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    std::unique_ptr<qvtest::DialogScript> script;
};

TEST_F(RecordingGui, PressedWhileStoppedShowsTheMessageAndNoDialog) {
    Probe(frame).m_isRunning = false;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_EQ(script->messages.size(), 1u);
    EXPECT_EQ(script->messages[0].caption, "Quarvix");
    EXPECT_EQ(script->messages[0].text, kNotRunning);
    EXPECT_EQ(script->fileDialogs, 0);
    ExpectIdleControls();
}

TEST_F(RecordingGui, CancelledDialogLeavesEverythingAsItWas) {
    RunAt(14);
    script->path.clear();
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    EXPECT_EQ(script->fileDialogs, 1);
    EXPECT_EQ(script->offeredWildcard, "Quarvix log data|*.log|All files|*.*");
    EXPECT_EQ(Probe(frame).m_saveFileDialog->GetWildcard(), "Quarvix log data|*.log|All files|*.*");
    EXPECT_TRUE(script->messages.empty());
    ExpectIdleControls();
}

// Whatever name is typed, the recording is a "*.log" file that Open Log's
// filter shows; a name ending in ".log" in any case is kept.
TEST_F(RecordingGui, ARecordedLogIsAlwaysNamedLog) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"rec1", "rec1.log"}, {"rec2.log", "rec2.log"}, {"rec3.LOG", "rec3.LOG"}, {"rec4.jpg", "rec4.jpg.log"}};
    RunAt(17);
    for (const auto& c : cases) {
        script->path = dir.File(c.typed);
        qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
        ASSERT_TRUE(Probe(frame).m_isRecording) << c.typed;
        qvtest::ToggleClick(Probe(frame).m_recordToggle, false);
        EXPECT_EQ(Probe(frame).m_logPath, wxString::FromUTF8(dir.File(c.written))) << c.typed;
        EXPECT_EQ(qvtest::ReadFileBytes(dir.File(c.written)).size(), 356u) << c.typed;
        if (std::string(c.typed) != c.written) {
            EXPECT_TRUE(qvtest::ReadFileBytes(dir.File(c.typed)).empty()) << c.typed;
        }
    }
    EXPECT_TRUE(script->messages.empty());
}

// Nothing releases a toggle the user pressed when the file cannot be made;
// left pressed it would claim a recording that does not run.
// The user is told which file and why (it used to say nothing): a read-only
// folder or one without permission fails the same way.
TEST_F(RecordingGui, LogThatCannotBeCreatedReleasesRecordAndSaysWhy) {
    RunAt(17);
    // The folder goes away between the choice and the creation (a stick
    // pulled out): the dialog itself only offers folders that exist.
    const std::string folder = dir.File("stick");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    script->path = folder + "/a.log";
    script->beforeOk = [folder] { rmdir(folder.c_str()); };
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ExpectIdleControls();
    ASSERT_EQ(script->messages.size(), 1u);
    const wxString text = script->messages[0].text;
    EXPECT_TRUE(text.Contains(wxString::FromUTF8(folder + "/a.log"))) << text;
    EXPECT_TRUE(text.Contains("No such file or directory")) << text;
    EXPECT_FALSE(Probe(frame).m_portOwnership.Held()) << "the port must be given back";
}

struct HeaderCase {
    int timeBase;
    bool scanMode;
    int timeStep;
};

class RecordingHeader : public RecordingGui, public ::testing::WithParamInterface<HeaderCase> {};

// The header of a fresh log, byte for byte, at a stream and a scan time base;
// a recording stopped at once is the header alone.
TEST_P(RecordingHeader, FreshLogIsTheHeaderByteForByte) {
    const HeaderCase c = GetParam();
    const int ch1Zero[6] = {1, -2, 3, -4, 5, -600};
    const int ch2Zero[6] = {-7, 8, -9, 10, -11, 70000};
    std::memcpy(Probe(frame).m_ch1ZeroOffsets.data(), ch1Zero, sizeof ch1Zero);
    std::memcpy(Probe(frame).m_ch2ZeroOffsets.data(), ch2Zero, sizeof ch2Zero);
    Probe(frame).m_identity.calFileName = "12345678_ABCDEF.cal";
    Probe(frame).m_identity.idText = "Quarvix 2.10";
    Probe(frame).m_ch1VoltsChoice->SetSelection(3);
    Probe(frame).m_mathOnToggle->SetValue(true);  // only a full save puts this in the record
    RunAt(c.timeBase);

    const std::string log = dir.File("fresh.log");
    script->path = log;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);
    EXPECT_EQ(Probe(frame).m_recordScanMode.load(), c.scanMode);
    EXPECT_EQ(Probe(frame).m_recordTimeStep, c.timeStep);
    EXPECT_EQ(Probe(frame).m_recordedTime, 0);
    EXPECT_FALSE(Probe(frame).m_openLogToggle->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_ch1VoltsChoice->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_ch2VoltsChoice->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_timeBaseChoice->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_portOwnership.Held()) << "acquisition goes on while recording";

    // The record in the header is the one "Quarvix.cfg" got at the start.
    const auto cfg = qvtest::ReadFileBytes(dir.File("Quarvix.cfg"));
    ASSERT_EQ(cfg.size(), 224u);
    const auto record = qv::DecodeSettingsRecord(cfg.data(), cfg.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ch1Volts, 3);
    EXPECT_TRUE(record->mathOn);
    EXPECT_EQ(record->timeBase, c.timeBase);

    qvtest::ToggleClick(Probe(frame).m_recordToggle, false);
    EXPECT_FALSE(Probe(frame).m_isRecording);
    ExpectIdleControls();
    const auto bytes = qvtest::ReadFileBytes(log);
    const auto expected =
        qvtest::LiteralLogHeader(*record, ch1Zero, ch2Zero, "12345678_ABCDEF.cal", "Quarvix 2.10");
    ASSERT_EQ(bytes.size(), 356u);
    for (std::size_t i = 0; i < 356; ++i) EXPECT_EQ(bytes[i], expected[i]) << "header byte " << i;
    EXPECT_TRUE(std::equal(cfg.begin(), cfg.end(), bytes.begin() + 12));
    EXPECT_TRUE(script->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(TimeBases, RecordingHeader,
                         ::testing::Values(HeaderCase{14, false, 400}, HeaderCase{17, true, 4000},
                                           HeaderCase{18, true, 4000}, HeaderCase{12, false, 250}));

// Stop and a time-base change end a recording through StopRecording.
TEST_F(RecordingGui, StopRecordingClosesTheLogWhole) {
    RunAt(17);
    script->path = dir.File("stopped.log");
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);
    const unsigned char pairs[6] = {1, 2, 3, 4, 5, 6};
    std::thread pump([this, &pairs] { EXPECT_TRUE(Probe(*frame).session.WriteLogBytes(pairs, sizeof pairs)); });
    pump.join();
    frame->StopRecording();
    ExpectIdleControls();
    const auto bytes = qvtest::ReadFileBytes(dir.File("stopped.log"));
    ASSERT_EQ(bytes.size(), 362u);
    EXPECT_TRUE(std::equal(pairs, pairs + 6, bytes.begin() + 356));
    // Nothing reaches a closed log.
    EXPECT_FALSE(Probe(*frame).session.WriteLogBytes(pairs, sizeof pairs));
    EXPECT_EQ(qvtest::ReadFileBytes(dir.File("stopped.log")).size(), 362u);
}

// Scoped file-size limit: the "disk" holds only so many bytes of any file.
class DiskLimit {
public:
    explicit DiskLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = m_old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~DiskLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    struct rlimit m_old {};
    void (*m_handler)(int) = nullptr;
};

// A disk that fills during a recording ends it as releasing RECORD would,
// keeps every byte written before, and says so.
TEST_F(RecordingGui, WriteFailureEndsTheRecordingKeepsTheBytesAndTellsTheUser) {
    RunAt(18);
    const std::string log = dir.File("full.log");
    script->path = log;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);

    std::vector<unsigned char> body(3000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<unsigned char>(i * 7);
    bool first = false, second = true, third = true;
    {
        DiskLimit limit(356 + 1500);
        std::thread pump([&] {
            first = Probe(*frame).session.WriteLogBytes(body.data(), 1000);
            second = Probe(*frame).session.WriteLogBytes(body.data() + 1000, 1000);
            third = Probe(*frame).session.WriteLogBytes(body.data() + 2000, 1000);
        });
        pump.join();
        EXPECT_TRUE(qvtest::PumpUntil([this] { return !Probe(frame).m_isRecording; }, 5000));
    }
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    ExpectIdleControls();
    ASSERT_EQ(script->messages.size(), 1u) << "one message for one failure";
    EXPECT_EQ(script->messages[0].caption, "Quarvix");
    EXPECT_NE(script->messages[0].text.Find(wxString::FromUTF8(log.c_str())), wxNOT_FOUND);
    EXPECT_NE(script->messages[0].text.Find("recording has been stopped"), wxNOT_FOUND);
    const auto bytes = qvtest::ReadFileBytes(log);
    ASSERT_EQ(bytes.size(), 356u + 1500u);
    EXPECT_TRUE(std::equal(body.begin(), body.begin() + 1500, bytes.begin() + 356));
}

TEST_F(RecordingGui, HeaderThatCannotBeWrittenIsReportedAndReleasesRecord) {
    RunAt(17);
    // A log name that leads to the full device: every write fails.
    const std::string full = dir.File("full.log");
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    script->path = full;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ExpectIdleControls();
    ASSERT_EQ(script->messages.size(), 1u);
    EXPECT_EQ(script->messages[0].caption, "Quarvix");
    EXPECT_FALSE(Probe(frame).m_portOwnership.Held());
}

}  // namespace
