/*
 * Checks loading of recorded logs, and the cursors, measurements and export that read a loaded
 * log, against files the tests write themselves. LogFile puts an encoded header before a body of
 * raw byte pairs, mostly from Ramp, and WriteFile stores the result in a temporary directory.
 * AnalysedLog::Load reads it back, directly or through AnalysedLogJob on a thread. The expected
 * numbers come from the test's own body bytes, from the conversion functions, or from a second
 * loader. Several tests keep one log object across loads or probe settings, so the order of steps
 * inside them matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <cmath>

#include "analyser/AnalysedLog.h"
#include "analyser/AnalysedLogJob.h"
#include "analyser/CursorPair.h"
#include "analyser/RangeMeasurements.h"
#include "analyser/TraceExport.h"
#include "export/ExportFormats.h"
#include "dsp/Decoding.h"
#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "recording/LogReader.h"
#include "settings/SettingsRefresh.h"
#include "unit/recording/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The image of a whole log file: the encoded header first, then the body as it stands, CH1 and CH2
// bytes in turn. The body may be empty or of odd length, which the tests use for files with no
// whole pair.
Bytes LogFile(const qv::SettingsRecord& record, const Bytes& body, int ch1Zero = 0, int ch2Zero = 0) {
    qv::LogHeader header;
    header.settings = qv::EncodeSettingsRecord(record);
    // Each offset differs from its neighbours, so a conversion that picks the wrong entry of the
    // table gives other values. With ch1Zero 3 the entries run 3, 4, 5 and so on.
    for (std::size_t i = 0; i < qv::kLogZeroOffsetCount; ++i) {
        header.ch1ZeroOffsets[i] = ch1Zero + static_cast<int>(i);
        header.ch2ZeroOffsets[i] = ch2Zero + static_cast<int>(i);
    }
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
    Bytes file(image.begin(), image.end());
    for (std::uint8_t b : body) file.push_back(b);
    return file;
}

// The three arguments are indices into the settings tables, not volts or seconds: volts index 2 is
// 1 V/div, and time base 12 gives 250 us a pair.
qv::SettingsRecord Record(int ch1Volts, int ch2Volts, int timeBase) {
    qv::SettingsRecord r;
    r.ch1Volts = ch1Volts;
    r.ch2Volts = ch2Volts;
    r.timeBase = timeBase;
    return r;
}

// A body that varies enough not to be squeezed.
Bytes Ramp(std::size_t pairs) {
    Bytes body;
    for (std::size_t i = 0; i < pairs; ++i) {
        // CH1 stays within 60 to 159 and CH2 within 81 to 200, so neither cast wraps. Pair 99
        // gives 60 + 693 % 100 = 153 and 200 - 297 % 120 = 143.
        body.push_back(static_cast<std::uint8_t>(60 + (i * 7) % 100));
        body.push_back(static_cast<std::uint8_t>(200 - (i * 3) % 120));
    }
    return body;
}

TEST(AnalysedLog, SamplesAreTheDecodersScreenValuesWithTheLogsOffsetsAndBecomeVoltsAndSeconds) {
    qvtest::TempDir dir;
    const Bytes body = Ramp(500);
    // "1 V/div" and "200 mV/div" at "10 ms/div" (400 us a pair).
    ASSERT_TRUE(qvtest::WriteFile(dir.File("a.log"), LogFile(Record(2, 4, 14), body, 3, -2)));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("a.log")), qv::AnalysedLogResult::Ok);
    ASSERT_EQ(log.Count(), 500u);
    EXPECT_DOUBLE_EQ(log.SampleInterval(), 400e-6);
    // The duration counts one interval for each pair: 500 * 400 us = 0.2 s, not the 0.1996 s
    // between the first and last pair.
    EXPECT_NEAR(log.Duration(), 0.2, 1e-12);

    // These must repeat the tables LogFile writes for the starting offsets 3 and -2 above; change
    // one and the other has to follow.
    const int ch1Zero[6] = {3, 4, 5, 6, 7, 8};
    const int ch2Zero[6] = {-2, -1, 0, 1, 2, 3};
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(2, -1, ch1Zero, true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(4, -1, ch2Zero, true);
    for (std::size_t i : {0u, 1u, 99u, 499u}) {
        const int v1 = qv::ConvertSample(c1, body[2 * i]);
        const int v2 = qv::ConvertSample(c2, body[2 * i + 1]);
        EXPECT_EQ(log.Value(0, i), v1) << i;
        EXPECT_EQ(log.Value(1, i), v2) << i;
        EXPECT_DOUBLE_EQ(log.Volts(0, i), v1 * 1.0 / 50);  // 1 V a division of 50
        EXPECT_DOUBLE_EQ(log.Volts(1, i), v2 * 0.2 / 50);
    }
    // The range limits are those of the raw byte, 0 and 255, not of the samples present: the
    // smallest CH1 byte in this body is 60.
    EXPECT_EQ(log.RangeLow(0), qv::ConvertSample(c1, 0));
    EXPECT_EQ(log.RangeHigh(0), qv::ConvertSample(c1, 255));
}

TEST(AnalysedLog, BadFilesAreRefusedAndLeaveTheLoadedLogAlone) {
    qvtest::TempDir dir;
    ASSERT_TRUE(qvtest::WriteFile(dir.File("good.log"), LogFile(Record(1, 1, 12), Ramp(40))));
    // Each bad file starts as a valid one with a single thing spoiled, so a refusal can come only
    // from that one check.
    Bytes badMagic = LogFile(Record(1, 1, 12), Ramp(40));
    badMagic[3] = 'X';
    Bytes badMarker = LogFile(Record(1, 1, 12), Ramp(40));
    badMarker[qv::kLogMarker2Offset] ^= 1;
    Bytes hugeField = LogFile(Record(1, 1, 12), Ramp(40));
    // A size of 1 << 30 bytes, far more than the file holds; the loader has to refuse the field
    // instead of believing it.
    qv::PutInt32LE(hugeField.data() + qv::kLogIdSizeOffset, 1 << 30);
    Bytes timeBase = LogFile(Record(1, 1, 12), Ramp(40));
    // The header itself stays well formed here; only the time base index inside the settings
    // record is out of its table.
    qv::PutInt32LE(timeBase.data() + qv::kLogSettingsOffset + qv::kSettingsTimeBaseOffset, 999);
    ASSERT_TRUE(qvtest::WriteFile(dir.File("timebase.log"), timeBase));
    ASSERT_TRUE(qvtest::WriteFile(dir.File("magic.log"), badMagic));
    ASSERT_TRUE(qvtest::WriteFile(dir.File("marker.log"), badMarker));
    ASSERT_TRUE(qvtest::WriteFile(dir.File("field.log"), hugeField));
    const Bytes whole = LogFile(Record(1, 1, 12), {});
    // With an empty body the file is all header, so its first 200 bytes are a header cut short.
    ASSERT_TRUE(qvtest::WriteFile(dir.File("cut.log"), Bytes(whole.begin(), whole.begin() + 200)));
    // A directory exists at its path, yet it has to be reported as CannotOpen, the same as the
    // missing none.log.
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.log")));

    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("good.log")), qv::AnalysedLogResult::Ok);
    const struct {
        const char* name;
        qv::AnalysedLogResult result;
    } cases[] = {
        {"magic.log", qv::AnalysedLogResult::Invalid},   {"marker.log", qv::AnalysedLogResult::Invalid},
        {"field.log", qv::AnalysedLogResult::Invalid},   {"cut.log", qv::AnalysedLogResult::Invalid},
        {"none.log", qv::AnalysedLogResult::CannotOpen}, {"folder.log", qv::AnalysedLogResult::CannotOpen},
        {"timebase.log", qv::AnalysedLogResult::Invalid},
    };
    // The same log object goes through all the cases. A load that cleared or replaced its state
    // before failing would show in the path or the count, and would also spoil the cases after it.
    for (const auto& c : cases) {
        EXPECT_EQ(log.Load(dir.File(c.name)), c.result) << c.name;
        EXPECT_EQ(log.Path(), dir.File("good.log")) << c.name;
        EXPECT_EQ(log.Count(), 40u) << c.name;
    }
    ::rmdir(dir.File("folder.log").c_str());
}

TEST(AnalysedLog, HeaderOnlyAndOddBodyGiveAnEmptyLog) {
    qvtest::TempDir dir;
    ASSERT_TRUE(qvtest::WriteFile(dir.File("empty.log"), LogFile(Record(1, 1, 18), {})));
    // One byte is half a pair. It is dropped without an error, which leaves a count of zero just
    // as an empty body does.
    ASSERT_TRUE(qvtest::WriteFile(dir.File("odd.log"), LogFile(Record(1, 1, 18), {77})));
    for (const char* name : {"empty.log", "odd.log"}) {
        qv::AnalysedLog log;
        ASSERT_EQ(log.Load(dir.File(name)), qv::AnalysedLogResult::Ok) << name;
        EXPECT_TRUE(log.Empty());
        EXPECT_DOUBLE_EQ(log.SampleInterval(), 4e-3);  // "250 ms/div": the instrument's 4 ms pairs
    }
}

TEST(AnalysedLog, TimeBaseThatCannotRecordStillHasAScale) {
    qvtest::TempDir dir;
    // "250 us/div" (index 9): one pair a screen pixel, 5 us.
    ASSERT_TRUE(qvtest::WriteFile(dir.File("fast.log"), LogFile(Record(1, 1, 9), Ramp(20))));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("fast.log")), qv::AnalysedLogResult::Ok);
    EXPECT_NEAR(log.SampleInterval(), 5e-6, 1e-15);
}

// Every pair through the raw bytes held and their conversion, and every
// range's extremes from the summaries, against the whole arrays of the
// program's body loader (which converts all pairs at once).
TEST(AnalysedLog, ValuesAndSummariesAgreeWithTheBodyLoader) {
    qvtest::TempDir dir;
    // 20011 is 312 blocks of 64 pairs and 43 over, so the summaries end in a block that is only
    // partly filled.
    const Bytes body = Ramp(20011);
    ASSERT_TRUE(qvtest::WriteFile(dir.File("r.log"), LogFile(Record(3, 2, 13), body, 5, -7)));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("r.log")), qv::AnalysedLogResult::Ok);
    ASSERT_EQ(log.Count(), 20011u);

    qv::LogReader reader;
    ASSERT_TRUE(reader.Open(dir.File("r.log")));
    qv::LogHeaderInfo info;
    // The header has to be read before the body: the settings and zero offsets it yields make the
    // conversion that LoadLogBody applies.
    ASSERT_TRUE(qv::ReadLogHeader(reader, info));
    const qv::SettingsRecord record = *qv::DecodeLogSettings(info.settings);
    const qv::LogConversion conversion = qv::MakeLogConversion(record, -1, {info.ch1ZeroOffsets, info.ch2ZeroOffsets});
    qv::LogSamples samples;
    ASSERT_EQ(qv::LoadLogBody(reader, log.Count(), conversion, samples), qv::LogLoadResult::Ok);
    for (int c = 0; c < 2; ++c) {
        std::vector<int> values(log.Count());
        log.Read(c, 0, log.Count(), values.data());
        for (std::size_t i = 0; i < log.Count(); ++i) ASSERT_EQ(values[i], samples.channels[c][i]) << c << " " << i;
        // 997 is 37 more than a multiple of 64, so successive ranges start at different places
        // within a summary block.
        for (std::size_t a = 0; a < log.Count(); a += 997) {
            // The lengths run from a single pair, through one short of a block of 64 and a block
            // exactly, to 5000 pairs, which is longer than a coarse block of 4096.
            for (std::size_t b : {a + 1, a + 63, a + 64, a + 300, a + 5000}) {
                // The check below walks the values array directly, so a range past its end must be
                // skipped, not shortened.
                if (b > log.Count()) continue;
                const qv::MinMax m = log.Summary(c).Range(a, b);
                EXPECT_EQ(m.minimum, *std::min_element(values.begin() + a, values.begin() + b)) << a << ".." << b;
                EXPECT_EQ(m.maximum, *std::max_element(values.begin() + a, values.begin() + b)) << a << ".." << b;
            }
        }
    }
}

TEST(AnalysedLog, CancelledLoadIsCancelledAndLeavesTheLoadedLogAlone) {
    qvtest::TempDir dir;
    ASSERT_TRUE(qvtest::WriteFile(dir.File("good.log"), LogFile(Record(1, 1, 12), Ramp(40))));
    ASSERT_TRUE(qvtest::WriteFile(dir.File("other.log"), LogFile(Record(1, 1, 12), Ramp(400))));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("good.log")), qv::AnalysedLogResult::Ok);
    qv::AnalysedLogProgress progress;
    // The flag is set before the load starts, so the outcome does not depend on timing and no
    // second thread is needed.
    progress.body.cancel = true;
    EXPECT_EQ(log.Load(dir.File("other.log"), &progress), qv::AnalysedLogResult::Cancelled);
    EXPECT_EQ(log.Count(), 40u);
    EXPECT_EQ(log.Path(), dir.File("good.log"));
}

// The job on its thread: the same log as a load on the caller's, its
// progress at the end, and a job given up at once (destroyed or cancelled
// while the worker may be anywhere) ends and is joined.
TEST(AnalysedLogJob, LoadsOnItsThreadAndCanBeGivenUpAtAnyMoment) {
    qvtest::TempDir dir;
    const Bytes body = Ramp(300000);
    ASSERT_TRUE(qvtest::WriteFile(dir.File("j.log"), LogFile(Record(2, 2, 12), body)));
    {
        qv::AnalysedLogJob job(dir.File("j.log"));
        // Asked for right after construction, so Result has to wait for the worker. The checks of
        // Finished and Fraction rely on that wait and must stay after it.
        EXPECT_EQ(job.Result(), qv::AnalysedLogResult::Ok);
        EXPECT_TRUE(job.Finished());
        EXPECT_DOUBLE_EQ(job.Fraction(), 1.0);
        // Ownership of the log passes to the caller here, which is why a second call has nothing
        // left to give.
        std::unique_ptr<qv::AnalysedLog> log = job.TakeLog();
        ASSERT_TRUE(log);
        EXPECT_EQ(log->Count(), 300000u);
        EXPECT_EQ(job.TakeLog(), nullptr);  // once
        qv::AnalysedLog direct;
        ASSERT_EQ(direct.Load(dir.File("j.log")), qv::AnalysedLogResult::Ok);
        for (std::size_t i = 0; i < direct.Count(); i += 4099) EXPECT_EQ(log->Value(1, i), direct.Value(1, i)) << i;
        EXPECT_EQ(log->Summary(0).Range(0, log->Count()).maximum,
                  direct.Summary(0).Range(0, direct.Count()).maximum);
    }
    // Even rounds cancel and then wait for the result; odd rounds do neither and leave everything
    // to the destructor at the end of the scope. Repeating it lets the worker be caught at
    // different stages.
    for (int k = 0; k < 20; ++k) {
        qv::AnalysedLogJob job(dir.File("j.log"));
        if (k % 2 == 0) {
            job.Cancel();
            const qv::AnalysedLogResult r = job.Result();
            // Both results are right: the worker may have finished before it saw the cancel. Only
            // a cancelled job is then required to hold no log.
            EXPECT_TRUE(r == qv::AnalysedLogResult::Cancelled || r == qv::AnalysedLogResult::Ok);
            if (r == qv::AnalysedLogResult::Cancelled) EXPECT_EQ(job.TakeLog(), nullptr);
        }
    }
    qv::AnalysedLogJob missing(dir.File("none.log"));
    EXPECT_EQ(missing.Result(), qv::AnalysedLogResult::CannotOpen);
    EXPECT_EQ(missing.TakeLog(), nullptr);
}

// The range is half open, so the later cursor's sample is included by ending one past it: cursors
// at 70 and 20 give 20 to 71, which is 51 samples. With either cursor unset there is no range.
TEST(CursorPair, RangeRunsFromTheEarlierCursorToTheLaterBothIncluded) {
    EXPECT_FALSE(qv::SelectedRange({}, 100));
    EXPECT_FALSE(qv::SelectedRange({5, std::nullopt}, 100));
    EXPECT_FALSE(qv::SelectedRange({5, 100}, 100));  // past the end
    EXPECT_EQ(*qv::SelectedRange({70, 20}, 100), (qv::SampleRange{20, 71}));
    EXPECT_EQ(*qv::SelectedRange({20, 70}, 100), (qv::SampleRange{20, 71}));
    EXPECT_EQ(qv::SelectedRange({9, 9}, 100)->Count(), 1u);
}

TEST(CursorPair, ReadingGivesTimesAndVoltsAtBothCursorsAndTheirDifferences) {
    qvtest::TempDir dir;
    const Bytes body = Ramp(300);
    ASSERT_TRUE(qvtest::WriteFile(dir.File("c.log"), LogFile(Record(0, 3, 12), body)));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("c.log")), qv::AnalysedLogResult::Ok);
    // The first cursor is the later one on purpose. Differences are second minus first and keep
    // their sign: (10 - 250) * 250 us = -60 ms.
    const auto r = qv::ReadCursors(log, {250, 10});
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->time[0], 250 * 250e-6);
    EXPECT_DOUBLE_EQ(r->deltaTime, -240 * 250e-6);
    for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(r->volts[c][0], log.Volts(c, 250));
        EXPECT_DOUBLE_EQ(r->deltaVolts[c], log.Volts(c, 10) - log.Volts(c, 250));
    }
    const std::vector<std::string> lines = qv::CursorReadoutLines(log, {250, 10});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("X1 0.062500 s"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("X2 0.002500 s"), std::string::npos) << lines[0];
    // The frequency is taken from the size of dt without its sign: 1 / 0.060 s = 16.667 Hz.
    EXPECT_NE(lines[1].find("dt -60.000 ms (1/dt 16.667 Hz)"), std::string::npos) << lines[1];
    EXPECT_EQ(qv::CursorReadoutLines(log, {std::nullopt, 3}).size(), 1u);
}

// Read through a x10 or x100 probe, every volt of the log is that many times
// the input's: the samples, the cursors, the measured levels and the
// exports; times and frequencies stay; a factor outside the table reads as
// x1.
TEST(AnalysedLog, ProbeFactorsScaleEveryVoltAndNoTime) {
    qvtest::TempDir dir;
    const Bytes body = Ramp(400);
    ASSERT_TRUE(qvtest::WriteFile(dir.File("p.log"), LogFile(Record(2, 4, 12), body)));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("p.log")), qv::AnalysedLogResult::Ok);
    std::vector<float> buffer;
    const qv::SampleRange all{0, log.Count()};
    const qv::ChannelMeasurements plain[2] = {qv::MeasureLogRange(log, log.Summary(0), 0, all, buffer),
                                              qv::MeasureLogRange(log, log.Summary(1), 1, all, buffer)};
    // Taken before any SetProbes call, since that changes what Volts returns from this same log;
    // all later checks compare with these x1 readings.
    const double volts[2] = {log.Volts(0, 77), log.Volts(1, 77)};
    const double atCursor = log.Volts(0, 10);
    // Zero volts would equal itself times any factor and prove nothing.
    ASSERT_NE(volts[0], 0.0);
    ASSERT_TRUE(plain[0].maximum && plain[0].frequency);

    struct Case {
        qv::ProbeFactors probes;
        int expected[2];
    };
    for (const Case& k : {Case{{10, 1}, {10, 1}}, Case{{1, 100}, {1, 100}}, Case{{100, 10}, {100, 10}},
                          Case{{7, -3}, {1, 1}}}) {
        // Each call replaces the factors of the case before and does not multiply onto them: after
        // {10, 1}, the case {1, 100} needs CH1 back at x1.
        log.SetProbes(k.probes);
        for (int c = 0; c < 2; ++c) {
            const int f = k.expected[c];
            EXPECT_DOUBLE_EQ(log.Volts(c, 77), volts[c] * f) << c << " x" << f;
            const qv::ChannelMeasurements m = qv::MeasureLogRange(log, log.Summary(c), c, all, buffer);
            ASSERT_TRUE(m.maximum && m.minimum && m.rms);
            EXPECT_NEAR(*m.maximum, *plain[c].maximum * f, 1e-9) << c;
            EXPECT_NEAR(*m.minimum, *plain[c].minimum * f, 1e-9) << c;
            EXPECT_NEAR(*m.rms, *plain[c].rms * f, 1e-6) << c;
            EXPECT_EQ(m.frequency.has_value(), plain[c].frequency.has_value());
            if (m.frequency) EXPECT_DOUBLE_EQ(*m.frequency, *plain[c].frequency) << c;
        }
        const auto r = qv::ReadCursors(log, {10, 250});
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->volts[0][0], atCursor * k.expected[0]);
        // Sample 250 stays at 0.0625 s in every case, whatever the probes.
        EXPECT_DOUBLE_EQ(r->time[1], 250 * 250e-6);
    }

    // The export of a log's values (as of a file opened that is not a log)
    // writes the volts shown.
    log.SetProbes({10, 100});
    const qv::ExportFormat* csv = qv::FindFormatByName("csv");
    ASSERT_NE(csv, nullptr);
    const std::string out = dir.File("p.csv");
    // The range 77 to 78 excludes its end, so exactly one pair is written.
    ASSERT_EQ(qv::ExportAnalysedValues(log, {csv, out, {}}, 77, 78).status, qv::ExportStatus::Ok);
    std::ifstream in(out);
    std::string line, last;
    // Lines starting with # are passed over, and a line of column names is overwritten by the data
    // line after it, so the last line kept is the exported pair.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') last = line;
    double t = 0, v1 = 0, v2 = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "%lf,%lf,%lf", &t, &v1, &v2), 3) << last;
    EXPECT_NEAR(v1, log.Volts(0, 77), 1e-6);
    EXPECT_NEAR(v2, log.Volts(1, 77), 1e-6);
    // Compared with the x1 readings as well, so an error shared by Volts and the export would
    // still show.
    EXPECT_NEAR(v1, volts[0] * 10, 1e-6);
    EXPECT_NEAR(v2, volts[1] * 100, 1e-6);
}

}  // namespace
