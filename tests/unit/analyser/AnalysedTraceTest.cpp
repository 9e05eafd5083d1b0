// Our export files opened in the analyser as a log is: every readable format
// of a log's export gives the log's own screen values, V/div, step and
// measurements; the V/div and time base a trace's volts and step give; the
// analyser's export of such a file writing the values it loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analyser/AnalysedLog.h"
#include "analyser/RangeMeasurements.h"
#include "analyser/TraceExport.h"
#include "analyser/TraceScale.h"
#include "dsp/Measurements.h"
#include "export/ExportFormats.h"
#include "export/LogExport.h"
#include "export/TraceFileReader.h"
#include "model/SampleGeometry.h"
#include "settings/SettingsRefresh.h"
#include "unit/recording/TempFiles.h"

namespace {

std::string FixtureLog() { return std::string(QV_TEST_DATA) + "/export/fixture.log"; }

std::vector<int> Values(const qv::AnalysedLog& log, int channel) {
    std::vector<int> v(log.Count());
    log.Read(channel, 0, v.size(), v.data());
    return v;
}

TEST(AnalysedTrace, EveryFormatOfALogsExportOpensAsTheLog) {
    qvtest::TempDir dir;
    qv::AnalysedLog fromLog;
    ASSERT_EQ(fromLog.Load(FixtureLog()), qv::AnalysedLogResult::Ok);
    ASSERT_FALSE(fromLog.FromTrace());
    qv::ExportOptions german, float32;
    german.separator = ';';
    german.decimal = ',';
    float32.float32 = true;
    const struct {
        const char* format;
        qv::ExportOptions options;
        const char* file;
    } cases[] = {{"csv", {}, "a.csv"}, {"csv", german, "de.csv"}, {"npy", {}, "a.npy"},
                 {"npy", float32, "f4.npy"}, {"sr", {}, "a.sr"}};
    for (const auto& c : cases) {
        const qv::ExportFormat* format = qv::FindFormatByName(c.format);
        if (!format || !qv::TraceFormatReadable(c.format)) continue;
        SCOPED_TRACE(c.file);
        qv::ExportRequest request;
        request.logPath = FixtureLog();
        request.outputs.push_back({format, dir.File(c.file), c.options});
        ASSERT_EQ(qv::ExportLog(request).status, qv::ExportStatus::Ok);

        qv::AnalysedLog trace;
        ASSERT_EQ(trace.Load(dir.File(c.file)), qv::AnalysedLogResult::Ok);
        EXPECT_TRUE(trace.FromTrace());
        EXPECT_EQ(trace.Path(), dir.File(c.file));
        ASSERT_EQ(trace.Count(), fromLog.Count());
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(trace.VoltsIndex(ch), fromLog.VoltsIndex(ch));
            EXPECT_EQ(Values(trace, ch), Values(fromLog, ch));
        }
        EXPECT_EQ(trace.SampleInterval(), fromLog.SampleInterval());
        EXPECT_EQ(trace.Settings().timeBase, fromLog.Settings().timeBase);
        // The same measurements over the whole and over a part.
        std::vector<float> buffer;
        for (const qv::SampleRange range : {qv::SampleRange{0, trace.Count()}, qv::SampleRange{100, 321}}) {
            for (int ch = 0; ch < 2; ++ch) {
                const qv::ChannelMeasurements a = qv::MeasureLogRange(trace, trace.Summary(ch), ch, range, buffer);
                const qv::ChannelMeasurements b = qv::MeasureLogRange(fromLog, fromLog.Summary(ch), ch, range, buffer);
                for (int m = 0; m < qv::kMeasurementCount; ++m) {
                    const auto which = static_cast<qv::Measurement>(m);
                    // Over-range marks differ: a file does not say where the converter ended.
                    if (b.overRange) break;
                    EXPECT_EQ(qv::FormatMeasurement(a, which), qv::FormatMeasurement(b, which)) << m;
                }
            }
        }
    }
}

TEST(AnalysedTrace, VoltsGiveTheCoarsestVDivThatHoldsThemWhole) {
    for (int index = 0; index < qv::kVoltsGnd; ++index) {
        const double unit = qv::MillivoltsPerScreenUnit(index) / 1000.0;
        // Units that no coarser V/div divides: an odd one among them.
        const std::vector<int> units = {0, 1, -7, 255, -256, 1000};
        std::vector<double> volts, float32;
        for (const int u : units) {
            volts.push_back(u * static_cast<double>(qv::MillivoltsPerScreenUnit(index)) / 1000.0);
            float32.push_back(static_cast<float>(u * unit));
        }
        EXPECT_EQ(qv::TraceVoltsIndex(volts), index);
        EXPECT_EQ(qv::TraceVoltsIndex(float32), index);
        std::vector<int> back;
        ASSERT_TRUE(qv::TraceScreenValues(float32, index, back));
        EXPECT_EQ(back, units);
    }
    // Volts that no unit divides take the finest V/div, rounded to it.
    const std::vector<double> odd = {0.0013, -0.0031};
    const int finest = qv::kVoltsGnd - 1;
    EXPECT_EQ(qv::TraceVoltsIndex(odd), finest);
    std::vector<int> back;
    ASSERT_TRUE(qv::TraceScreenValues(odd, finest, back));
    EXPECT_EQ(back, (std::vector<int>{1, -2}));
    // Nothing a screen value cannot hold, nor "GND".
    EXPECT_FALSE(qv::TraceScreenValues({1e300}, 0, back));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(qv::TraceScreenValues({1.0}, qv::kVoltsGnd, back));
    // Every recorded step finds its time base; another step none.
    for (int t = 0; t < qv::kTimeBaseIndexCount; ++t) {
        const std::int32_t micros = qv::RecordTimeStep(t);
        // (Two time bases may record at one step: either will do.)
        if (micros > 0) EXPECT_EQ(qv::RecordTimeStep(qv::TraceTimeBaseIndex(micros * 1e-6)), micros) << t;
    }
    EXPECT_EQ(qv::TraceTimeBaseIndex(3.3e-6), -1);
    EXPECT_EQ(qv::TraceTimeBaseIndex(0), -1);
}

// The analyser's export of a file it opened: the values it loaded, whole or
// a part, which read back as they were written.
TEST(AnalysedTrace, ItsExportWritesTheValuesItLoaded) {
    qvtest::TempDir dir;
    const std::string text =
        "# edited by hand\n"
        "time_s;ch1_V;ch2_V\n"
        "0,000000;0,100;-0,040\n"
        "0,000400;0,200;-0,080\n"
        "0,000800;0,300;0,004\n";
    ASSERT_TRUE(qvtest::WriteFile(dir.File("in.csv"), std::vector<std::uint8_t>(text.begin(), text.end())));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("in.csv")), qv::AnalysedLogResult::Ok);
    ASSERT_EQ(log.Count(), 3u);
    EXPECT_EQ(log.VoltsIndex(0), 0);  // 100 mV a unit
    EXPECT_EQ(log.VoltsIndex(1), 4);  // 4 mV a unit
    EXPECT_DOUBLE_EQ(log.Volts(1, 2), 0.004);
    for (const qv::ExportFormat& format : qv::ExportFormats()) {
        if (!qv::TraceFormatReadable(format.name)) continue;
        const std::string out = dir.File("out." + format.extensions.front());
        const qv::ExportOutcome outcome = qv::ExportAnalysedValues(log, {&format, out}, 1, 3);
        ASSERT_EQ(outcome.status, qv::ExportStatus::Ok) << outcome.message;
        EXPECT_EQ(outcome.pairs, 2u);
        qv::TraceFile back;
        ASSERT_TRUE(qv::ReadTraceFile(out, back).Ok()) << format.name;
        ASSERT_EQ(back.Count(), 2u);
        EXPECT_NEAR(back.volts[0][0], 0.2, 1e-7) << format.name;
        EXPECT_NEAR(back.volts[1][1], 0.004, 1e-7) << format.name;
        EXPECT_NEAR(back.secondsPerPair, 400e-6, 1e-12) << format.name;
        if (format.name == "csv") EXPECT_EQ(back.comments, std::vector<std::string>{"edited by hand"});
    }
    // Where it cannot write, nothing is left and the message says why.
    const qv::ExportOutcome failed =
        qv::ExportAnalysedValues(log, {qv::FindFormatByName("csv"), dir.File("no/such/out.csv")}, 0, 3);
    EXPECT_EQ(failed.status, qv::ExportStatus::CannotWrite);
    EXPECT_FALSE(failed.message.empty());
}

TEST(AnalysedTrace, AFileThatIsNeitherLogNorExportIsRefusedAndKeepsTheLog) {
    qvtest::TempDir dir;
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(FixtureLog()), qv::AnalysedLogResult::Ok);
    const std::string bad = "time_s,ch1_V,ch2_V\n0.1,2\n";
    ASSERT_TRUE(qvtest::WriteFile(dir.File("bad.csv"), std::vector<std::uint8_t>(bad.begin(), bad.end())));
    const std::string huge = "time_s,ch1_V,ch2_V\n0.1,1e300,0\n";
    ASSERT_TRUE(qvtest::WriteFile(dir.File("huge.csv"), std::vector<std::uint8_t>(huge.begin(), huge.end())));
    EXPECT_EQ(log.Load(dir.File("bad.csv")), qv::AnalysedLogResult::Invalid);
    EXPECT_EQ(log.Load(dir.File("huge.csv")), qv::AnalysedLogResult::Invalid);
    EXPECT_EQ(log.Load(dir.File("missing.csv")), qv::AnalysedLogResult::CannotOpen);
    EXPECT_EQ(log.Path(), FixtureLog());
    EXPECT_FALSE(log.FromTrace());
}

}  // namespace
