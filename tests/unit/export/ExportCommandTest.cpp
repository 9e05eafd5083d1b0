// quarvix-export end to end on log files made here: the rows of a known log,
// the settings in the comments, ranges, the WAV beside the CSV, and every
// bad log or command line ending with a message, its status and no file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/CsvWriter.h"
#include "export/ExportCommand.h"
#include "export/ExportFormats.h"
#include "export/LogExport.h"
#include "recording/LogFormat.h"
#include "settings/SettingsRecord.h"
#include "unit/recording/TempFiles.h"

namespace {

// What one run leaves behind. The stream texts are copied out, so a test can look at them after
// the streams are gone.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs the command in this process, as a shell would start it. The program name goes in first, so
// even an empty list gives a count of 1. The pointers are taken only after that insertion, since
// inserting may move the strings; args must not change again until the call returns. No null
// follows the last pointer, so the count alone bounds the list.
Outcome Export(std::vector<std::string> args) {
    args.insert(args.begin(), "quarvix-export");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = qv::RunExportCommand(static_cast<int>(argv.size()), argv.data(), "9.8.7", out, err);
    return {status, out.str(), err.str()};
}

// Turns file bytes into a string, so that the tests can search it and compare it with literals.
std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Counts all names in the folder but the two dot entries, so a leftover temporary file counts
// under whatever name it has. A folder that cannot be opened also gives 0, so an expected 0 does
// not by itself prove that the folder was there.
int EntryCount(const std::string& dir) {
    int n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
        ::closedir(d);
    }
    return n;
}

// A log at "10 ms/div" (400 us per pair), CH1 at "1 V/div" (20 mV per
// screen unit), CH2 at "5 V/div" (100 mV), recorded by an instrument with
// firmware "1.20" (centre 112) and CH1 zero offset 3 at "1 V/div".
std::vector<std::uint8_t> MakeLog(const std::vector<std::uint8_t>& body) {
    // These are table indices, not volts or seconds: 14 is "10 ms/div", 2 is "1 V/div" and 0 is "5
    // V/div". The expected rows and comment lines in the tests below depend on them, so a change
    // here means working those out again.
    qv::SettingsRecord r;
    r.timeBase = 14;
    r.ch1Volts = 2;
    r.ch2Volts = 0;
    r.ch2Ac = true;
    qv::LogHeader h;
    h.settings = qv::EncodeSettingsRecord(r);
    // Slot 2 matches CH1's scale index, so this offset is the one that applies. CH2 gets none,
    // which lets the rows show that the two channels are corrected separately.
    h.ch1ZeroOffsets[2] = 3;
    std::strcpy(h.idText, "QX v1.20");
    std::strcpy(h.calFileName, "1234567-AA.cal");
    const qv::LogHeaderImage image = qv::EncodeLogHeader(h);
    // The header image comes first and the raw pairs follow directly. With an empty body the file
    // is the bare header.
    std::vector<std::uint8_t> file(image.size() + body.size());
    std::copy(image.begin(), image.end(), file.begin());
    std::copy(body.begin(), body.end(), file.begin() + static_cast<std::ptrdiff_t>(image.size()));
    return file;
}

// Each test gets a new fixture object, and with it its own folder. dir must stay declared before
// the paths, because members are initialised in order of declaration and the paths are built from
// it. Only the names are made here; no file exists until a test writes one.
class ExportCommandTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    std::string log = dir.File("a.log");
    std::string csv = dir.File("a.csv");
    std::string wav = dir.File("a.wav");
};

// Rows as the conversion gives them: trunc(0.881824651 * 2.0 * (raw - 112))
// - 3 units of 20 mV on CH1, trunc(0.881824651 * 1.6 * (raw - 112)) units of
// 100 mV on CH2; a final odd byte is no pair.
TEST_F(ExportCommandTest, CsvRowsCommentsAndTime) {
    // CH1's byte comes first in each pair. Pair 1 is 122, 100: CH1 gives trunc(17.64) - 3 = 14
    // units, 0.280 V, and CH2 gives trunc(-16.93) = -16 units, -1.600 V. Truncation is towards
    // zero; rounding down would give -1.700. The seventh byte is dropped, so three pairs remain.
    ASSERT_TRUE(qvtest::WriteFile(log, MakeLog({112, 112, 122, 100, 0, 255, 7})));
    const Outcome run = Export({log, "--csv", csv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string text = Text(qvtest::ReadFile(csv));
    EXPECT_NE(text.find("# Quarvix log: a.log\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# time base: 10 ms/div, 400 us per sample pair\n"), std::string::npos);
    EXPECT_NE(text.find("# CH1: ON, DC, 1 V/div\n"), std::string::npos);
    EXPECT_NE(text.find("# CH2: ON, AC, 5 V/div\n"), std::string::npos);
    EXPECT_NE(text.find("# instrument: QX v1.20\n"), std::string::npos);
    EXPECT_NE(text.find("# calibration file: 1234567-AA.cal\n"), std::string::npos);
    EXPECT_NE(text.find("# zero offsets CH1: 0 0 3 0 0 0\n"), std::string::npos);
    EXPECT_NE(text.find("# sample pairs: 3 from pair 0 of 3\n"), std::string::npos);
    // Everything from the column names to the end is compared, so an extra row fails too. If the
    // names are absent, substr throws and the test fails.
    const std::string rows = text.substr(text.find(qv::kCsvColumnNames));
    EXPECT_EQ(rows,
              "time_s,ch1_V,ch2_V\n"
              "0.000000,-0.060,0.000\n"
              "0.000400,0.280,-1.600\n"
              "0.000800,-4.000,20.100\n");
}

// The same log through probes: each channel's volts at its tip, the log's
// bytes and its other channel as they were, the comments naming the probe.
TEST_F(ExportCommandTest, ProbeFactorsScaleTheirChannelsVolts) {
    const std::vector<std::uint8_t> bytes = MakeLog({112, 112, 122, 100, 0, 255});
    ASSERT_TRUE(qvtest::WriteFile(log, bytes));
    const struct {
        std::vector<std::string> probes;
        const char* rows;
        const char* ch1;
        const char* ch2;
    } cases[] = {
        {{}, "0.000000,-0.060,0.000\n0.000400,0.280,-1.600\n0.000800,-4.000,20.100\n", "# CH1: ON, DC, 1 V/div\n",
         "# CH2: ON, AC, 5 V/div\n"},
        {{"--probe1", "10"}, "0.000000,-0.600,0.000\n0.000400,2.800,-1.600\n0.000800,-40.000,20.100\n",
         "# CH1: ON, DC, 1 V/div, probe x10 (10 V/div at its tip)\n", "# CH2: ON, AC, 5 V/div\n"},
        {{"--probe2=100", "--probe1", "1"}, "0.000000,-0.060,0.000\n0.000400,0.280,-160.000\n0.000800,-4.000,2010.000\n",
         "# CH1: ON, DC, 1 V/div\n", "# CH2: ON, AC, 5 V/div, probe x100 (500 V/div at its tip)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {log, "--csv", csv};
        args.insert(args.end(), c.probes.begin(), c.probes.end());
        const Outcome run = Export(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string text = Text(qvtest::ReadFile(csv));
        EXPECT_EQ(text.substr(text.find(qv::kCsvColumnNames)), std::string("time_s,ch1_V,ch2_V\n") + c.rows);
        EXPECT_NE(text.find(c.ch1), std::string::npos) << text;
        EXPECT_NE(text.find(c.ch2), std::string::npos) << text;
    }
    EXPECT_EQ(qvtest::ReadFile(log), bytes);
    // The library refuses a factor the table does not hold, writing nothing.
    qv::ExportRequest request;
    request.logPath = log;
    request.outputs.push_back({qv::FindFormatByName("csv"), dir.File("b.csv")});
    request.probes = {1, 3};
    EXPECT_EQ(qv::ExportLog(request).status, qv::ExportStatus::CannotWrite);
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.csv")));
}

TEST_F(ExportCommandTest, RangeKeepsTheLogsTimeAndTheWavMatches) {
    std::vector<std::uint8_t> body;
    // CH1 climbs one raw step per pair, so a row's voltage tells which pair it came from. The
    // largest byte is 112 + 99 = 211, so nothing wraps.
    for (int i = 0; i < 100; ++i) {
        body.push_back(static_cast<std::uint8_t>(112 + i));
        body.push_back(112);
    }
    ASSERT_TRUE(qvtest::WriteFile(log, MakeLog(body)));
    // 400 us per pair: 0.0102 s is pair 25.5, so pairs 26 .. 29 are before 0.012 s.
    const Outcome run = Export({log, "--range", "0.0102:0.012", "--csv=" + csv, "--wav", wav});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = Text(qvtest::ReadFile(csv));
    const std::string rows = text.substr(text.find(qv::kCsvColumnNames));
    EXPECT_EQ(rows,
              "time_s,ch1_V,ch2_V\n"
              "0.010400,0.840,0.000\n"
              "0.010800,0.880,0.000\n"
              "0.011200,0.920,0.000\n"
              "0.011600,0.960,0.000\n");
    const std::vector<std::uint8_t> w = qvtest::ReadFile(wav);
    // The 44 header bytes, then four frames of two 16-bit samples. It is an ASSERT because the
    // lines below index into the bytes.
    ASSERT_EQ(w.size(), 44u + 4 * 4);
    // CH1 of pair 26: trunc(1.7636 * 26) - 3 = 42 units, 42 * 64 counts.
    EXPECT_EQ(w[44] | (w[45] << 8), 42 * 64);
    EXPECT_EQ(w[24] | (w[25] << 8), 2500);  // frames per second
}

// Every way of writing decimal seconds picks the same pairs: no leading or
// trailing digit needed around the point, and an open end.
TEST_F(ExportCommandTest, RangeTakesDecimalSecondsWrittenAnyWay) {
    std::vector<std::uint8_t> body;
    for (int i = 0; i < 30; ++i) {
        body.push_back(static_cast<std::uint8_t>(112 + i));
        body.push_back(112);
    }
    ASSERT_TRUE(qvtest::WriteFile(log, MakeLog(body)));
    for (const char* range : {".0104:", "0.0104:", "00.01040:", "0.0104:1.", "0.0104:12"}) {
        const Outcome run = Export({log, "--range", range, "--csv", csv});
        ASSERT_EQ(run.status, 0) << range << ": " << run.err;
        const std::string text = Text(qvtest::ReadFile(csv));
        EXPECT_EQ(text.substr(text.find(qv::kCsvColumnNames)),
                  "time_s,ch1_V,ch2_V\n"
                  "0.010400,0.840,0.000\n"
                  "0.010800,0.880,0.000\n"
                  "0.011200,0.920,0.000\n"
                  "0.011600,0.960,0.000\n")
            << range;
    }
}

// A log without pairs is valid: the status is 0 and both outputs are still made, each holding no
// samples.
TEST_F(ExportCommandTest, AnEmptyBodyGivesTheHeaderAlone) {
    ASSERT_TRUE(qvtest::WriteFile(log, MakeLog({})));
    ASSERT_EQ(Export({log, "--csv", csv, "--wav", wav}).status, 0);
    const std::string text = Text(qvtest::ReadFile(csv));
    EXPECT_EQ(text.substr(text.find(qv::kCsvColumnNames)), "time_s,ch1_V,ch2_V\n");
    EXPECT_EQ(qvtest::ReadFile(wav).size(), 44u);
}

// Every bad log: the message, status 1, and neither output (nor a temporary
// file) left; an older output of the same name stays as it was.
TEST_F(ExportCommandTest, BadLogsGiveTheMessageAndWriteNothing) {
    std::vector<std::uint8_t> wrongMarker = MakeLog({1, 2});
    wrongMarker[236] = 0;
    std::vector<std::uint8_t> sizePastEnd = MakeLog({});
    sizePastEnd[336] = 0xFF;  // identification size 255 with nothing behind it
    std::vector<std::uint8_t> cut = MakeLog({});
    cut.resize(200);
    std::vector<std::uint8_t> wrongMagic = MakeLog({1, 2});
    wrongMagic[0] = 'q';
    // A time base no front panel has: no time per pair to export by.
    const auto timeBase = [](std::int32_t index) {
        std::vector<std::uint8_t> b = MakeLog({1, 2, 3, 4});
        qv::PutInt32LE(b.data() + qv::kLogSettingsOffset + qv::kSettingsTimeBaseOffset, index);
        return b;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"wrong marker", wrongMarker},
        {"size past the end", sizePastEnd},
        {"wrong magic", wrongMagic},
        {"cut in the header", cut},
        {"empty", {}},
        {"time base 999", timeBase(999)},
        {"time base 19", timeBase(19)},
        {"time base -1", timeBase(-1)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(qvtest::WriteFile(log, c.bytes));
        const Outcome run = Export({log, "--csv", csv, "--wav", wav});
        EXPECT_EQ(run.status, qv::kExportExitFailed) << c.name;
        EXPECT_EQ(run.err, "quarvix-export: " + log + ": Invalid log data.\n") << c.name;
        EXPECT_EQ(EntryCount(dir.Path()), 1) << c.name;
    }
    qvtest::WriteFile(csv, {'o', 'l', 'd'});
    Export({log, "--csv", csv});
    EXPECT_EQ(Text(qvtest::ReadFile(csv)), "old");
}

TEST_F(ExportCommandTest, FilesThatAreNotLogsAreRefusedAtOnce) {
    const Outcome missing = Export({dir.File("none.log"), "--csv", csv});
    EXPECT_EQ(missing.status, qv::kExportExitFailed);
    EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
    // A folder given as the log is refused too. This test never writes a log, so the folder must
    // still hold nothing afterwards.
    const Outcome folder = Export({dir.Path(), "--csv", csv});
    EXPECT_EQ(folder.status, qv::kExportExitFailed);
    EXPECT_EQ(EntryCount(dir.Path()), 0);
}

TEST_F(ExportCommandTest, AnOutputThatCannotBeWrittenFails) {
    // The log itself is good, which leaves the missing output folder as the cause of the failure.
    ASSERT_TRUE(qvtest::WriteFile(log, MakeLog({1, 2})));
    const Outcome run = Export({log, "--csv", dir.File("no/such/folder.csv")});
    EXPECT_EQ(run.status, qv::kExportExitFailed);
    EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
}

// The log and every output are told apart by the files they name, not by
// how they are spelt: a CSV written over its own log would have replaced it.
TEST_F(ExportCommandTest, AnOutputThatIsTheLogOrAnotherOutputIsRefused) {
    const std::vector<std::uint8_t> bytes = MakeLog({1, 2, 3, 4});
    ASSERT_TRUE(qvtest::WriteFile(log, bytes));
    const std::string other = dir.File("b.csv");
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {"the log as spelt", {log, "--csv", log}, "may not be the log itself"},
        {"the log through ./", {log, "--csv", dir.Path() + "/./a.log"}, "may not be the log itself"},
        {"the log through ..", {log, "--wav", dir.Path() + "/../" + dir.Path().substr(dir.Path().rfind('/') + 1) + "/a.log"},
         "may not be the log itself"},
        {"the log after another output", {log, "--csv", other, "--wav", dir.Path() + "//a.log"}, "may not be the log itself"},
        {"one file for two outputs", {log, "--csv", other, "--wav", other}, "--csv and --wav name the same file"},
        {"one file spelt two ways", {log, "--csv", other, "--wav", dir.Path() + "/./b.csv"},
         "--csv and --wav name the same file"},
    };
    for (const auto& c : cases) {
        const Outcome run = Export(c.args);
        EXPECT_EQ(run.status, qv::kExportExitUsage) << c.name;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << c.name << ": " << run.err;
        EXPECT_TRUE(qvtest::ReadFile(log) == bytes) << c.name << ": the log was replaced";
        EXPECT_EQ(EntryCount(dir.Path()), 1) << c.name;
    }
}

// The analyser's export goes through ExportLog with a file the user picked:
// the log itself, or one file twice, is refused there as well.
TEST_F(ExportCommandTest, ExportLogRefusesTheLogAndOneFileTwice) {
    const std::vector<std::uint8_t> bytes = MakeLog({1, 2, 3, 4});
    ASSERT_TRUE(qvtest::WriteFile(log, bytes));
    const qv::ExportFormat* csvFormat = qv::FindFormatByName("csv");
    const qv::ExportFormat* wavFormat = qv::FindFormatByName("wav");
    const std::vector<std::vector<qv::ExportOutput>> cases = {
        {{csvFormat, dir.Path() + "/./a.log"}},
        {{csvFormat, csv}, {wavFormat, csv}},
    };
    for (const std::vector<qv::ExportOutput>& outputs : cases) {
        qv::ExportRequest request;
        request.logPath = log;
        request.outputs = outputs;
        const qv::ExportOutcome outcome = qv::ExportLog(request);
        EXPECT_EQ(outcome.status, qv::ExportStatus::CannotWrite) << outputs.size();
        EXPECT_NE(outcome.message.find("the same file"), std::string::npos) << outcome.message;
        EXPECT_TRUE(qvtest::ReadFile(log) == bytes);
        EXPECT_EQ(EntryCount(dir.Path()), 1);
    }
}

// All the outputs appear, or none: an output that cannot be made once the
// others are written (a folder in its place) leaves no file of the export
// and every older file as it was.
TEST_F(ExportCommandTest, AFailedOutputLeavesNoOtherOutputBehind) {
    ASSERT_TRUE(qvtest::WriteFile(log, MakeLog({1, 2, 3, 4})));
    const std::string folder = dir.File("folder.wav");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const Outcome fresh = Export({log, "--csv", csv, "--wav", folder + "/"});
    EXPECT_EQ(fresh.status, qv::kExportExitFailed);
    EXPECT_NE(fresh.err.find(folder), std::string::npos) << fresh.err;
    EXPECT_FALSE(std::filesystem::exists(csv)) << "the CSV was put in place before the WAV had failed";
    EXPECT_EQ(EntryCount(dir.Path()), 2);
    EXPECT_EQ(EntryCount(folder), 0);

    ASSERT_TRUE(qvtest::WriteFile(csv, {'o', 'l', 'd'}));
    const Outcome over = Export({log, "--csv", csv, "--wav", folder});
    EXPECT_EQ(over.status, qv::kExportExitFailed);
    EXPECT_EQ(Text(qvtest::ReadFile(csv)), "old");
    EXPECT_EQ(EntryCount(dir.Path()), 3);
    EXPECT_EQ(EntryCount(folder), 0);
}

TEST(ExportCommandLine, HelpAndVersionOnStandardOutput) {
    const Outcome help = Export({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: quarvix-export FILE.log", 0), 0u);
    EXPECT_EQ(help.err, "");
    const Outcome version = Export({"--version"});
    EXPECT_EQ(version.status, 0);
    // The version printed is the one Export passes in.
    EXPECT_EQ(version.out, "quarvix-export 9.8.7\n");
}

TEST(ExportCommandLine, CommandLinesItCannotUse) {
    const struct {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{}, "no log file given"},
        {{"a.log"}, "no output given"},
        {{"a.log", "--csv"}, "--csv needs a file name"},
        {{"a.log", "--wav="}, "--wav needs a file name"},
        {{"a.log", "--csv", "x", "--csv", "y"}, "--csv given twice"},
        {{"a.log", "b.log", "--csv", "x"}, "one log file at a time"},
        {{"a.log", "--csv", "a.log"}, "may not be the log itself"},
        {{"a.log", "--csv", "x", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"a.log", "--csv", "x", "--range", "5"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "5:2"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "-1:2"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "1:nan"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "1x:2"}, "--range needs START:END"},
        // Seconds are decimal digits: no hex, exponent, sign, space or name.
        {{"a.log", "--csv", "x", "--range", "0x10:"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", ":0x1p4"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "1e1:"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "+1:2"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", " 1:2"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "1:2 "}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "inf:"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "1..2:"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", ".:1"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--range", "1,5:2"}, "--range needs START:END"},
        {{"a.log", "--csv", "x", "--probe1"}, "--probe1 needs 1, 10 or 100"},
        {{"a.log", "--csv", "x", "--probe2", "2"}, "--probe2 needs 1, 10 or 100"},
        {{"a.log", "--csv", "x", "--probe1=1000"}, "--probe1 needs 1, 10 or 100"},
        {{"a.log", "--csv", "x", "--probe1", "10", "--probe1", "10"}, "--probe1 given twice"},
    };
    for (const auto& c : cases) {
        const Outcome run = Export(c.args);
        EXPECT_EQ(run.status, qv::kExportExitUsage) << c.problem;
        EXPECT_NE(run.err.find(c.problem), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
