// A reference trace from our files: a log and the CSV quarvix-export made of
// it give the same volts at the same scales, the CSV's at the scales its
// comment lines name; files that hold no trace say why.
#include <gtest/gtest.h>

#include <fstream>

#include "export/ReferenceFile.h"
#include "unit/ScratchFolder.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(QV_TEST_DATA) + "/export/" + name; }

TEST(ReferenceFile, TheLogAndItsCsvGiveOneTraceAtTheLogsScales) {
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const qv::ReferenceLoad log = qv::LoadReferenceFile(Fixture("fixture.log"), channel);
        const qv::ReferenceLoad csv = qv::LoadReferenceFile(Fixture("fixture.csv"), channel);
        ASSERT_TRUE(log.ok) << log.error;
        ASSERT_TRUE(csv.ok) << csv.error;
        // "10 ms/div, 400 us per sample pair"; CH1 at 1 V/div, CH2 at 100 mV/div.
        for (const qv::ReferenceTrace* r : {&log.trace, &csv.trace}) {
            EXPECT_DOUBLE_EQ(r->secondsPerDiv, 10e-3);
            EXPECT_NEAR(r->sampleInterval, 400e-6, 1e-12);
            EXPECT_DOUBLE_EQ(r->voltsPerDiv, channel == 0 ? 1.0 : 0.1);
        }
        EXPECT_EQ(log.trace.volts.size(), 251u);  // the log's first screen
        EXPECT_EQ(csv.trace.volts.size(), 600u);  // the whole export
        for (std::size_t k = 0; k < log.trace.volts.size(); ++k)
            ASSERT_NEAR(log.trace.volts[k], csv.trace.volts[k], 0.0006) << k;  // the CSV's millivolts
        EXPECT_EQ(csv.trace.source, channel == 0 ? "fixture.csv CH1" : "fixture.csv CH2");
        EXPECT_EQ(log.trace.source, channel == 0 ? "fixture.log CH1" : "fixture.log CH2");
    }
}

TEST(ReferenceFile, ACsvWithoutNamedScalesIsShownAtScalesThatFitIt) {
    qvtest::ScratchFolder dir("qv-ref");
    ASSERT_TRUE(dir.Made());
    const std::string path = dir.File("plain.csv");
    {
        std::ofstream out(path);
        out << "time_s,ch1_V,ch2_V\n";
        for (int k = 0; k < 800; ++k) out << k * 1e-5 << "," << (k % 20 < 10 ? 0.4 : -0.4) << ",0\n";
    }
    const qv::ReferenceLoad load = qv::LoadReferenceFile(path, 0);
    ASSERT_TRUE(load.ok) << load.error;
    EXPECT_DOUBLE_EQ(load.trace.voltsPerDiv, 0.2);          // 0.4 V within three divisions
    EXPECT_NEAR(load.trace.secondsPerDiv, 500e-6, 1e-12);   // 500 samples across
    EXPECT_FLOAT_EQ(load.trace.volts[15], -0.4f);
}

TEST(ReferenceFile, FilesWithoutATraceSayWhy) {
    qvtest::ScratchFolder dir("qv-ref");
    ASSERT_TRUE(dir.Made());
    const std::string text = dir.File("notes.csv"), one = dir.File("one.csv");
    std::ofstream(text) << "these are notes, not samples\n";
    std::ofstream(one) << "time_s,ch1_V,ch2_V\n0,1,2\n";
    for (const std::string& path : {dir.File("missing.csv"), text, one}) {
        const qv::ReferenceLoad load = qv::LoadReferenceFile(path, 0);
        EXPECT_FALSE(load.ok) << path;
        EXPECT_FALSE(load.error.empty()) << path;
    }
    EXPECT_FALSE(qv::LoadReferenceFile(Fixture("fixture.csv"), 2).ok);
}

}  // namespace
