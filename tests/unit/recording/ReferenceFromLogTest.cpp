// A reference trace from a log: the first screen of the chosen channel at
// the log's own scales, converted with the log's offsets; every bad file a
// reason, never a trace.
#include <gtest/gtest.h>

#include "dsp/BlockMeasurements.h"
#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "recording/ReferenceFromLog.h"
#include "settings/SettingsRecord.h"
#include "unit/recording/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers -1 whatever it is asked, the same value the first test passes to MakeLogConversion for
// its expected volts.
int NoFirmware(const char*) { return -1; }

// Builds a valid log that a test can spoil in one respect: change the record after construction,
// then call Write. The two channels get different volts settings and zero offsets, so using the
// wrong channel's values changes the result.
struct LogFixture {
    qv::SettingsRecord record;
    qv::LogHeader header;
    LogFixture() {
        record.timeBase = 12;  // "2,5 ms/div": 250 us a pair, 100 pairs across a log's screen
        record.ch1Volts = 2;   // 1 V/div
        record.ch2Volts = 4;   // 200 mV/div
        for (int i = 0; i < 6; ++i) {
            header.ch1ZeroOffsets[i] = 3;
            header.ch2ZeroOffsets[i] = -5;
        }
    }
    std::string Write(const qvtest::TempDir& dir, std::size_t pairs) {
        // Encoded here rather than in the constructor, so a test's late changes to the record
        // reach the file.
        header.settings = qv::EncodeSettingsRecord(record);
        const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
        Bytes file(image.begin(), image.end());
        // The samples are interleaved, CH1 first, and repeat every 100 pairs: pair 37 holds 97 and
        // 163, while pair 100 holds 60 and 200 again.
        for (std::size_t k = 0; k < pairs; ++k) {
            file.push_back(static_cast<std::uint8_t>(60 + k % 100));   // CH1 rises
            file.push_back(static_cast<std::uint8_t>(200 - k % 100));  // CH2 falls
        }
        // The name is fixed, so a second Write into the same folder replaces the first log; the
        // source label checked below is also built from it.
        const std::string path = dir.File("trace.log");
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // yields a string.
        EXPECT_TRUE(qvtest::WriteFile(path, file));
        return path;
    }
};

TEST(ReferenceFromLog, TakesTheFirstScreenOfTheChosenChannelAtTheLogsScales) {
    qvtest::TempDir dir;
    LogFixture log;
    const std::string path = log.Write(dir, 500);
    const int offsets1[6] = {3, 3, 3, 3, 3, 3}, offsets2[6] = {-5, -5, -5, -5, -5, -5};
    const qv::LogConversion conversion = qv::MakeLogConversion(log.record, -1, {offsets1, offsets2});
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const qv::ReferenceLoad load = qv::ReferenceFromLog(path, channel, &NoFirmware);
        ASSERT_TRUE(load.ok) << load.error;
        const qv::ReferenceTrace& r = load.trace;
        ASSERT_EQ(r.volts.size(), 101u);  // 100 pairs across, and the last one's end
        EXPECT_DOUBLE_EQ(r.sampleInterval, 250e-6);
        EXPECT_DOUBLE_EQ(r.secondsPerDiv, 2.5e-3);
        EXPECT_DOUBLE_EQ(r.voltsPerDiv, channel == 0 ? 1.0 : 0.2);
        const int volts = channel == 0 ? 2 : 4;
        // The first sample, one in the middle, and the last one, which is the extra end point of
        // the screen.
        for (std::size_t k : {std::size_t{0}, std::size_t{37}, std::size_t{100}}) {
            const int raw = channel == 0 ? 60 + static_cast<int>(k % 100) : 200 - static_cast<int>(k % 100);
            EXPECT_FLOAT_EQ(r.volts[k], static_cast<float>(conversion.channels[channel].table[raw] *
                                                           qv::VoltsPerPixel(volts)))
                << k;
        }
        EXPECT_EQ(r.source, channel == 0 ? "trace.log CH1" : "trace.log CH2");
    }
    // The channels run opposite ways, so a mix-up shows.
    const qv::ReferenceTrace a = qv::ReferenceFromLog(path, 0, &NoFirmware).trace;
    const qv::ReferenceTrace b = qv::ReferenceFromLog(path, 1, &NoFirmware).trace;
    // Raw values go from 60 to 110 on CH1 and from 200 to 150 on CH2.
    EXPECT_GT(a.volts[50], a.volts[0]);
    EXPECT_LT(b.volts[50], b.volts[0]);
}

TEST(ReferenceFromLog, AShortLogGivesWhatItHolds) {
    qvtest::TempDir dir;
    LogFixture log;
    // With 40 pairs, fewer than the 100 across a screen, the trace is neither padded nor refused.
    EXPECT_EQ(qv::ReferenceFromLog(log.Write(dir, 40), 0, &NoFirmware).trace.volts.size(), 40u);
}

TEST(ReferenceFromLog, BadFilesGiveAReasonAndNoTrace) {
    qvtest::TempDir dir;
    struct Case {
        const char* name;
        std::function<std::string()> make;
        int channel;
    };
    // Each file is made by a function called just before its load, because several cases write the
    // same trace.log and would overwrite one another if made up front. Every fixture is fresh, so
    // a spoiled setting does not carry over into the next case.
    const std::vector<Case> cases = {
        {"missing", [&] { return dir.File("none.log"); }, 0},
        {"not a log", [&] {
             const std::string p = dir.File("text.log");
             qvtest::WriteFile(p, Bytes(400, 'x'));
             return p;
         }, 0},
        {"one pair", [&] { return LogFixture().Write(dir, 1); }, 0},
        {"GND channel", [&] {
             LogFixture f;
             // Only CH2 is grounded, and the case asks for channel 1, which is CH2.
             f.record.ch2Volts = 6;
             return f.Write(dir, 300);
         }, 1},
        {"time base that records nothing", [&] {
             LogFixture f;
             f.record.timeBase = 3;
             return f.Write(dir, 300);
         }, 0},
        {"no such channel", [&] { return LogFixture().Write(dir, 300); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qv::ReferenceLoad load = qv::ReferenceFromLog(c.make(), c.channel, &NoFirmware);
        EXPECT_FALSE(load.ok);
        EXPECT_FALSE(load.error.empty());
        // A refused load must also leave nothing a caller could draw by mistake if it skipped the
        // ok flag.
        EXPECT_FALSE(qv::IsDrawable(load.trace));
    }
}

}  // namespace
