// The export formats behind one writer interface: the table and its
// lookups, every format's bytes against files quarvix-export wrote before
// its writers shared the interface, runs of any size, the CSV's block
// column, and a file that appears whole on success and not at all otherwise.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/CsvWriter.h"
#include "export/ExportCommand.h"
#include "export/ExportFormats.h"
#include "export/LogExport.h"
#include "export/NpyWriter.h"
#include "export/SampleWriter.h"
#include "export/WavWriter.h"
#include "unit/SameText.h"
#include "unit/recording/TempFiles.h"

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Fixture(const std::string& name) { return std::string(QV_TEST_DATA) + "/export/" + name; }

int EntryCount(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(ExportFormats, LookupByNameAndByExtension) {
    const qv::ExportFormat* csv = qv::FindFormatByName("csv");
    const qv::ExportFormat* wav = qv::FindFormatByName("wav");
    ASSERT_NE(csv, nullptr);
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(qv::FindFormatByName("CSV"), nullptr);
    EXPECT_EQ(qv::FindFormatByName(""), nullptr);
    EXPECT_EQ(qv::FindFormatByName("range"), nullptr);
    const struct {
        const char* path;
        const qv::ExportFormat* format;
    } cases[] = {
        {"out.csv", csv},          {"part.CSV", csv},      {"/tmp/a.b/run.Wav", wav}, {"x.wav.csv", csv},
        {"C:\\logs\\a.wav", wav},  {"out", nullptr},       {"out.", nullptr},         {"run.csv/out", nullptr},
        {"a.csv\\b", nullptr},     {".csv", nullptr},      {"dir/.wav", nullptr},     {"out.csvx", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::FindFormatForPath(c.path), c.format) << c.path;
}

// Every row is whole and finds itself: a format added to the table is
// reachable by its name and by each of its extensions, and makes a writer.
TEST(ExportFormats, EveryRowIsCompleteAndFindsItself) {
    std::set<std::string> names, extensions;
    for (const qv::ExportFormat& format : qv::ExportFormats()) {
        EXPECT_TRUE(names.insert(format.name).second) << format.name;
        EXPECT_FALSE(format.label.empty() || format.kind.empty() || format.description.empty()) << format.name;
        EXPECT_EQ(qv::FindFormatByName(format.name), &format);
        ASSERT_FALSE(format.extensions.empty()) << format.name;
        for (const std::string& e : format.extensions) {
            EXPECT_TRUE(extensions.insert(e).second) << e;
            EXPECT_EQ(qv::FindFormatForPath("out." + e), &format) << e;
        }
        qv::StringSink sink;
        EXPECT_NE(format.make(sink), nullptr) << format.name;
    }
}

// Files written by quarvix-export from tests/data/export/fixture.log before
// the formats went behind the writer interface (see the README there): the
// same log through each format's writer gives the same bytes, the whole
// log and a range of it.
TEST(ExportFormats, TheFixtureLogGivesTheBytesWrittenBefore) {
    qvtest::TempDir dir;
    const struct {
        const char* format;
        double start, end;
        const char* expected;
    } cases[] = {
        {"csv", 0, -1, "fixture.csv"},
        {"wav", 0, -1, "fixture.wav"},
        {"csv", 0.1, 0.15, "fixture-range.csv"},
        {"wav", 0.1, 0.15, "fixture-range.wav"},
    };
    for (const auto& c : cases) {
        qv::ExportRequest request;
        request.logPath = Fixture("fixture.log");
        request.outputs.push_back({qv::FindFormatByName(c.format), dir.File(c.expected)});
        request.range.startSeconds = c.start;
        request.range.endSeconds = c.end;
        const qv::ExportOutcome outcome = qv::ExportLog(request);
        ASSERT_EQ(outcome.status, qv::ExportStatus::Ok) << outcome.message;
        const std::vector<std::uint8_t> expected = qvtest::ReadFile(Fixture(c.expected));
        ASSERT_FALSE(expected.empty()) << c.expected;
        EXPECT_TRUE(qvtest::SameBytes(qvtest::ReadFile(dir.File(c.expected)), expected)) << c.expected;
    }
    // The command line's option of each format writes the same file.
    for (const char* format : {"csv", "wav"}) {
        const std::string out = dir.File(std::string("cli.") + format);
        std::vector<std::string> args = {"quarvix-export", Fixture("fixture.log"), std::string("--") + format, out};
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream sout, serr;
        ASSERT_EQ(qv::RunExportCommand(static_cast<int>(argv.size()), argv.data(), "1", sout, serr), 0) << serr.str();
        EXPECT_TRUE(qvtest::SameBytes(qvtest::ReadFile(out), qvtest::ReadFile(Fixture(std::string("fixture.") + format))))
            << format;
    }
}

qv::ExportHeader SmallHeader(std::uint64_t pairs) {
    qv::ExportHeader header;
    header.microsecondsPerPair = 250;
    header.pairCount = pairs;
    header.comments = {"made here", "two lines"};
    header.channels[0].millivoltsPerUnit = 20;
    header.channels[1].millivoltsPerUnit = 4;
    return header;
}

std::string WriteInRuns(const qv::ExportFormat& format, const std::vector<int>& a, const std::vector<int>& b,
                        std::size_t firstRun) {
    qv::StringSink sink;
    const std::unique_ptr<qv::SampleWriter> writer = format.make(sink);
    EXPECT_TRUE(writer->Begin(SmallHeader(a.size())).Ok());
    std::size_t done = 0;
    for (std::size_t piece = firstRun; done < a.size(); piece = piece * 3 + 1) {
        qv::SampleRun run;
        run.firstPair = done;
        run.count = std::min(piece, a.size() - done);
        run.values = {a.data() + done, b.data() + done};
        EXPECT_TRUE(writer->Pairs(run).Ok());
        done += run.count;
    }
    EXPECT_TRUE(writer->Finish().Ok());
    return sink.text;
}

// However a caller cuts the stream into runs, every format writes the
// same bytes: a long log goes through in blocks of any size.
TEST(ExportFormats, RunsOfAnySizeGiveTheSameBytes) {
    std::vector<int> a(200000), b(200000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<int>(i % 601) - 300;
        b[i] = static_cast<int>(i * 7 % 1000) - 500;
    }
    for (const qv::ExportFormat& format : qv::ExportFormats()) {
        const std::string whole = WriteInRuns(format, a, b, a.size());
        EXPECT_GT(whole.size(), a.size()) << format.name;
        EXPECT_TRUE(qvtest::SameLines(WriteInRuns(format, a, b, 1), whole)) << format.name;
        EXPECT_TRUE(qvtest::SameLines(WriteInRuns(format, a, b, 4096), whole)) << format.name;
    }
}

// The CSV and WAV behind the interface write what their own writers write.
TEST(ExportFormats, TheInterfaceWritesWhatTheWritersWrite) {
    const int ch1[] = {0, 6, -7, 511, -600};
    const int ch2[] = {100, -1, 0, -512, 3};
    qv::SampleRun run;
    run.firstPair = 4;
    run.values = {ch1, ch2};
    run.count = 5;
    const qv::ExportHeader header = SmallHeader(5);

    qv::StringSink direct;
    qv::CsvWriter csv(direct, qv::CsvScale{250, {20, 4}});
    for (const std::string& line : header.comments) csv.WriteComment(line);
    csv.WriteColumnNames();
    csv.WritePairs(4, {ch1, ch2}, 5);
    ASSERT_TRUE(csv.Finish());
    qv::StringSink through;
    const std::unique_ptr<qv::SampleWriter> csvWriter = qv::MakeCsvSampleWriter(through);
    ASSERT_TRUE(csvWriter->Begin(header).Ok());
    ASSERT_TRUE(csvWriter->Pairs(run).Ok());
    ASSERT_TRUE(csvWriter->Finish().Ok());
    EXPECT_EQ(through.text, direct.text);

    qv::StringSink wavDirect;
    qv::WavWriter wav(wavDirect, qv::WavSampleRate(250), 5);
    wav.WritePairs({ch1, ch2}, 5);
    ASSERT_TRUE(wav.Finish());
    qv::StringSink wavThrough;
    const std::unique_ptr<qv::SampleWriter> wavWriter = qv::MakeWavSampleWriter(wavThrough);
    ASSERT_TRUE(wavWriter->Begin(header).Ok());
    ASSERT_TRUE(wavWriter->Pairs(run).Ok());
    ASSERT_TRUE(wavWriter->Finish().Ok());
    EXPECT_EQ(wavThrough.text, wavDirect.text);
}

// A capture program's blocks in one table: the block number first, then the
// converter's columns and numbers; each block's time starts at its own
// first pair. Without the option the block number is not written.
TEST(ExportFormats, TheCsvBlockColumn) {
    const int ch1[] = {0, 6, -7};
    const int ch2[] = {100, -1, 0};
    qv::ExportHeader header = SmallHeader(6);
    header.comments = {"capture"};
    const auto write = [&](qv::CsvOptions options) {
        qv::StringSink sink;
        const std::unique_ptr<qv::SampleWriter> writer = qv::MakeCsvSampleWriter(sink, options);
        EXPECT_TRUE(writer->Begin(header).Ok());
        for (std::uint64_t block : {std::uint64_t{0}, std::uint64_t{12345678901234}}) {
            qv::SampleRun run;
            run.block = block;
            run.values = {ch1, ch2};
            run.count = 3;
            EXPECT_TRUE(writer->Pairs(run).Ok());
        }
        EXPECT_TRUE(writer->Finish().Ok());
        return sink.text;
    };
    EXPECT_EQ(write(qv::CsvOptions{true}),
              "# capture\n"
              "block,time_s,ch1_V,ch2_V\n"
              "0,0.000000,0.000,0.400\n"
              "0,0.000250,0.120,-0.004\n"
              "0,0.000500,-0.140,0.000\n"
              "12345678901234,0.000000,0.000,0.400\n"
              "12345678901234,0.000250,0.120,-0.004\n"
              "12345678901234,0.000500,-0.140,0.000\n");
    EXPECT_EQ(write(qv::CsvOptions{}),
              "# capture\n"
              "time_s,ch1_V,ch2_V\n"
              "0.000000,0.000,0.400\n"
              "0.000250,0.120,-0.004\n"
              "0.000500,-0.140,0.000\n"
              "0.000000,0.000,0.400\n"
              "0.000250,0.120,-0.004\n"
              "0.000500,-0.140,0.000\n");
}

// The CSV of each locale: the separator between every column, the decimal
// mark in every number, the comment lines as they were; and the tables a
// reader could not split back (a decimal comma between commas) refused.
TEST(ExportFormats, TheCsvOfEachLocale) {
    const int ch1[] = {0, 6, -7};
    const int ch2[] = {100, -1, 0};
    qv::ExportHeader header = SmallHeader(3);
    header.comments = {"time base: 2,5 ms/div"};
    const struct {
        char separator, decimal;
        bool block;
        const char* expected;
    } cases[] = {
        {',', '.', false, "time_s,ch1_V,ch2_V\n0.000000,0.000,0.400\n0.000250,0.120,-0.004\n0.000500,-0.140,0.000\n"},
        {';', '.', false, "time_s;ch1_V;ch2_V\n0.000000;0.000;0.400\n0.000250;0.120;-0.004\n0.000500;-0.140;0.000\n"},
        {';', ',', false, "time_s;ch1_V;ch2_V\n0,000000;0,000;0,400\n0,000250;0,120;-0,004\n0,000500;-0,140;0,000\n"},
        {'\t', ',', true,
         "block\ttime_s\tch1_V\tch2_V\n7\t0,000000\t0,000\t0,400\n7\t0,000250\t0,120\t-0,004\n"
         "7\t0,000500\t-0,140\t0,000\n"},
    };
    for (const auto& c : cases) {
        qv::CsvOptions options;
        options.separator = c.separator;
        options.decimal = c.decimal;
        options.blockColumn = c.block;
        qv::StringSink sink;
        const std::unique_ptr<qv::SampleWriter> writer = qv::MakeCsvSampleWriter(sink, options);
        ASSERT_TRUE(writer->Begin(header).Ok());
        qv::SampleRun run;
        run.block = 7;
        run.values = {ch1, ch2};
        run.count = 3;
        ASSERT_TRUE(writer->Pairs(run).Ok());
        ASSERT_TRUE(writer->Finish().Ok());
        EXPECT_EQ(sink.text, std::string("# time base: 2,5 ms/div\n") + c.expected) << c.separator << c.decimal;
    }
    for (const auto& [separator, decimal] : {std::pair{',', ','}, {'.', '.'}, {'-', '.'}, {'\n', '.'}, {';', ';'}}) {
        qv::CsvOptions options;
        options.separator = separator;
        options.decimal = decimal;
        EXPECT_FALSE(qv::CsvOptionsReadable(options)) << separator << decimal;
        qv::StringSink sink;
        const qv::WriteResult refused = qv::MakeCsvSampleWriter(sink, options)->Begin(header);
        EXPECT_EQ(refused.status, qv::WriteStatus::NotInFormat);
        EXPECT_TRUE(sink.text.empty());
    }
    EXPECT_EQ(qv::FixedPointText(-40, 3, ','), "-0,040");
}

// The options reach the writers through the table's factory; a format
// without options of its own ignores them.
TEST(ExportFormats, OptionsReachTheWriters) {
    const int ch1[] = {5};
    const int ch2[] = {-5};
    qv::ExportOptions options;
    options.separator = '\t';
    options.decimal = ',';
    options.float32 = true;
    const auto write = [&](const char* format, const qv::ExportOptions& o) {
        qv::StringSink sink;
        const std::unique_ptr<qv::SampleWriter> writer = qv::FactoryOf(*qv::FindFormatByName(format), o)(sink);
        EXPECT_TRUE(writer->Begin(SmallHeader(1)).Ok());
        qv::SampleRun run;
        run.values = {ch1, ch2};
        run.count = 1;
        EXPECT_TRUE(writer->Pairs(run).Ok());
        EXPECT_TRUE(writer->Finish().Ok());
        return sink.text;
    };
    EXPECT_NE(write("csv", options).find("0,000000\t0,100\t-0,020\n"), std::string::npos);
    const std::string npy32 = write("npy", options);
    EXPECT_EQ(npy32.size(), 128u + 12u);
    EXPECT_NE(npy32.find("'descr': '<f4'"), std::string::npos);
    EXPECT_EQ(write("npy", {}).size(), 128u + 24u);
    EXPECT_EQ(write("wav", options), write("wav", {}));
}

// The NumPy header: the magic and version, its length low byte first, the
// dict with the shape, spaces and a line end up to a multiple of 64 bytes.
TEST(ExportFormats, TheNpyHeader) {
    for (const std::uint64_t rows : {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{14400000},
                                     std::uint64_t{18446744073709551615u}}) {
        for (const bool float32 : {false, true}) {
            const std::string h = qv::NpyHeader(rows, float32);
            ASSERT_GE(h.size(), 64u);
            EXPECT_EQ(h.size() % 64, 0u) << rows;
            EXPECT_EQ(h.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
            EXPECT_EQ(static_cast<unsigned char>(h[8]) + 256u * static_cast<unsigned char>(h[9]), h.size() - 10);
            EXPECT_EQ(h.back(), '\n');
            EXPECT_NE(h.find(std::string("'descr': '") + (float32 ? "<f4" : "<f8") + "', 'fortran_order': False, "
                             "'shape': (" + std::to_string(rows) + ", 3), }"),
                      std::string::npos)
                << h;
        }
    }
    // Fewer or more rows than the header promised: the file would lie.
    qv::StringSink sink;
    const std::unique_ptr<qv::SampleWriter> writer = qv::FindFormatByName("npy")->make(sink);
    ASSERT_TRUE(writer->Begin(SmallHeader(2)).Ok());
    EXPECT_FALSE(writer->Finish().Ok());
}

// A writer that fails at a chosen step, as a full disk or a bad input would.
class FailingWriter : public qv::SampleWriter {
public:
    FailingWriter(qv::ByteSink& sink, int failAt) : m_sink(sink), m_failAt(failAt) {}
    qv::WriteResult Begin(const qv::ExportHeader&) override { return Step(); }
    qv::WriteResult Pairs(const qv::SampleRun&) override { return Step(); }
    qv::WriteResult Finish() override { return Step(); }

private:
    qv::WriteResult Step() {
        if (m_step++ == m_failAt) return qv::WriteResult::NotInFormat("refused here");
        return m_sink.Write("part\n", 5) ? qv::WriteResult::Done() : qv::WriteResult::CannotWrite();
    }
    qv::ByteSink& m_sink;
    int m_failAt;
    int m_step = 0;
};

// The file appears only at a successful Finish, whole; a failure at any
// step removes what was written at once (not only when the writer goes)
// and leaves an older file of that name as it was.
TEST(OpenFileWriter, TheFileAppearsWholeOnlyOnSuccess) {
    qvtest::TempDir dir;
    const std::string path = dir.File("out.txt");
    const qv::SampleRun run;
    for (int failAt = 0; failAt < 3; ++failAt) {
        ASSERT_TRUE(qvtest::WriteFile(path, {'o', 'l', 'd'}));
        const std::unique_ptr<qv::SampleWriter> writer =
            qv::OpenFileWriter(path, [&](qv::ByteSink& sink) { return std::make_unique<FailingWriter>(sink, failAt); });
        qv::WriteResult result = writer->Begin(qv::ExportHeader{});
        if (result.Ok()) result = writer->Pairs(run);
        if (result.Ok()) result = writer->Finish();
        EXPECT_EQ(result.status, qv::WriteStatus::NotInFormat) << failAt;
        EXPECT_EQ(result.error, path + ": refused here") << failAt;
        EXPECT_EQ(EntryCount(dir.Path()), 1) << failAt;
        EXPECT_EQ(Text(qvtest::ReadFile(path)), "old") << failAt;
        EXPECT_FALSE(writer->Pairs(run).Ok()) << "a failed writer stays failed";
    }

    std::filesystem::remove(path);
    {
        const std::unique_ptr<qv::SampleWriter> writer =
            qv::OpenFileWriter(path, [](qv::ByteSink& sink) { return std::make_unique<FailingWriter>(sink, -1); });
        ASSERT_TRUE(writer->Begin(qv::ExportHeader{}).Ok());
        ASSERT_TRUE(writer->Pairs(run).Ok());
        EXPECT_FALSE(std::filesystem::exists(path)) << "not before Finish";
    }
    EXPECT_EQ(EntryCount(dir.Path()), 0) << "a writer destroyed unfinished leaves nothing";

    const std::unique_ptr<qv::SampleWriter> writer =
        qv::OpenFileWriter(path, [](qv::ByteSink& sink) { return std::make_unique<FailingWriter>(sink, -1); });
    ASSERT_TRUE(writer->Begin(qv::ExportHeader{}).Ok());
    ASSERT_TRUE(writer->Pairs(run).Ok());
    ASSERT_TRUE(writer->Finish().Ok());
    EXPECT_EQ(Text(qvtest::ReadFile(path)), "part\npart\npart\n");
    EXPECT_EQ(EntryCount(dir.Path()), 1);
}

// The failures a user sees: a file that cannot be made, and a WAV too long
// for its sizes, each named with its file and leaving nothing.
TEST(OpenFileWriter, FailuresNameTheFileAndLeaveNothing) {
    qvtest::TempDir dir;
    const std::string missing = dir.File("no/such/out.csv");
    const std::unique_ptr<qv::SampleWriter> csv = qv::OpenFileWriter(missing, qv::FindFormatByName("csv")->make);
    const qv::WriteResult unopened = csv->Begin(SmallHeader(0));
    EXPECT_EQ(unopened.status, qv::WriteStatus::CannotWrite);
    EXPECT_EQ(unopened.error.rfind(missing + ": cannot be written (", 0), 0u) << unopened.error;

    const std::string path = dir.File("long.wav");
    const std::unique_ptr<qv::SampleWriter> wav = qv::OpenFileWriter(path, qv::FindFormatByName("wav")->make);
    const qv::WriteResult tooLong = wav->Begin(SmallHeader(qv::kWavMaxPairs + 1));
    EXPECT_EQ(tooLong.status, qv::WriteStatus::NotInFormat);
    EXPECT_EQ(tooLong.error, path + ": too many samples for a WAV file");
    EXPECT_EQ(EntryCount(dir.Path()), 0);
}

// --help lists every format of the table with its file and description.
TEST(ExportFormats, HelpListsEveryFormat) {
    const char* argv[] = {"quarvix-export", "--help"};
    std::ostringstream out, err;
    ASSERT_EQ(qv::RunExportCommand(2, argv, "1", out, err), 0);
    const std::string help = out.str();
    for (const qv::ExportFormat& format : qv::ExportFormats()) {
        const std::string option = "--" + format.name + " OUT." + format.extensions[0];
        EXPECT_NE(help.find("[" + option + "]"), std::string::npos) << help;
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << help;
        std::istringstream lines(format.description);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(help.find(line + "\n"), std::string::npos) << line;
    }
}

}  // namespace
