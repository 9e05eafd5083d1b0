// The CSV and WAV writers: exact text and bytes for known screen values,
// buffering that survives long runs, and failures that are reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "export/CsvWriter.h"
#include "export/WavWriter.h"
#include "unit/SameText.h"

namespace {

// One conversion: value counts units of 10^-decimals, so -40 with 3 decimals has to read "-0.040".
struct FixedCase {
    std::int64_t value;
    int decimals;
    const char* text;
};

TEST(FixedPointText, PlacesThePointAndTheSign) {
    // The sign can't come from the whole part: -40 / 1000 is 0, which has none. INT64_MIN is the
    // other edge, as its magnitude doesn't fit a signed 64-bit integer and plain negation would
    // overflow.
    const FixedCase cases[] = {
        {0, 3, "0.000"},     {-40, 3, "-0.040"},     {1234, 3, "1.234"},  {-31500, 3, "-31.500"},
        {250, 6, "0.000250"}, {3600000000, 6, "3600.000000"}, {7, 0, "7"}, {-9, 0, "-9"},
        {INT64_MIN, 3, "-9223372036854775.808"},
    };
    for (const FixedCase& c : cases) EXPECT_EQ(qv::FixedPointText(c.value, c.decimals), c.text) << c.value;
}

TEST(CsvWriter, WritesCommentsNamesAndExactRows) {
    qv::StringSink sink;
    // 250 us per pair, then 20 mV and 4 mV per unit for the two channels. Row 4 is stamped 4 * 250
    // us = 0.001000 s; the 6 in ch1 becomes 6 * 20 mV = 0.120 V.
    qv::CsvWriter csv(sink, qv::CsvScale{250, {20, 4}});
    const int ch1[] = {0, 6, -7};
    const int ch2[] = {100, -1, 0};
    // A line break inside the comment must start a new "# " line, or the second half would be read
    // as data. The comma in "2,5" passes through unquoted.
    ASSERT_TRUE(csv.WriteComment("log: a.log\ntime base: 2,5 ms/div"));
    ASSERT_TRUE(csv.WriteColumnNames());
    // The first argument is the index of the first pair, which sets the time column; the last is
    // the number of pairs.
    ASSERT_TRUE(csv.WritePairs(4, {ch1, ch2}, 3));
    ASSERT_TRUE(csv.Finish());
    EXPECT_EQ(sink.text,
              "# log: a.log\n# time base: 2,5 ms/div\n"
              "time_s,ch1_V,ch2_V\n"
              "0.001000,0.000,0.400\n"
              "0.001250,0.120,-0.004\n"
              "0.001500,-0.140,0.000\n");
}

// Many buffers' worth of rows, given in uneven pieces, come out whole and in order.
TEST(CsvWriter, LongRunsCrossTheBufferInOrder) {
    qv::StringSink sink;
    qv::CsvWriter csv(sink, qv::CsvScale{10000, {100, 2}});
    std::vector<int> a(50000), b(50000);
    // The periods 601 and 7 share no factor, so a pair of values repeats only after 4207 rows.
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<int>(i % 601) - 300;
        b[i] = static_cast<int>(i % 7);
    }
    std::size_t done = 0;
    // Pieces of 1, 4, 13, 40 ... 29524 pairs, then the 5719 that are left, so calls end at
    // irregular places in the output. Passing done as the first index keeps the time column
    // running on between calls.
    for (std::size_t piece = 1; done < a.size(); piece = piece * 3 + 1) {
        const std::size_t n = std::min(piece, a.size() - done);
        ASSERT_TRUE(csv.WritePairs(done, {a.data() + done, b.data() + done}, n));
        done += n;
    }
    ASSERT_TRUE(csv.Finish());
    std::string expected;
    for (std::size_t i = 0; i < a.size(); ++i)
        expected += qv::FixedPointText(static_cast<std::int64_t>(i) * 10000, 6) + "," +
                    qv::FixedPointText(a[i] * 100, 3) + "," + qv::FixedPointText(b[i] * 2, 3) + "\n";
    EXPECT_TRUE(qvtest::SameLines(sink.text, expected));
}

class FailingSink : public qv::ByteSink {
public:
    // Adds the size even when it refuses the write, so any later attempt to write bytes shows up
    // as a change in taken.
    bool Write(const void*, std::size_t size) override {
        taken += size;
        return taken <= limit;
    }
    std::size_t limit = 0;
    std::size_t taken = 0;
};

TEST(CsvWriter, AFailedWriteIsReportedAndStopsTheOutput) {
    FailingSink sink;
    // The 100000 rows come to over 2 MB of text, so the limit is crossed partway through the
    // output, after some writes have succeeded.
    sink.limit = 300 * 1024;
    qv::CsvWriter csv(sink, qv::CsvScale{250, {20, 20}});
    std::vector<int> v(100000, 5);
    // Rows are buffered, so the failure may surface in either call; the test only needs one of
    // them to report it.
    EXPECT_FALSE(csv.WritePairs(0, {v.data(), v.data()}, v.size()) && csv.Finish());
    const std::size_t taken = sink.taken;
    EXPECT_FALSE(csv.WritePairs(0, {v.data(), v.data()}, v.size()));
    EXPECT_FALSE(csv.Finish());
    EXPECT_EQ(sink.taken, taken);
}

// Little-endian, read from the highest byte down: C4 09 00 00 gives 0x09C4 = 2500. Without the
// unsigned cast, a byte of 0x80 or more could sign-extend and spoil the higher bits.
std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}
std::int16_t Get16(const std::string& s, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

TEST(WavWriter, HeaderAndFramesForKnownLevels) {
    qv::StringSink sink;
    // The pair count is promised up front because the header states the data size.
    qv::WavWriter wav(sink, qv::WavSampleRate(400), 3);
    const int ch1[] = {0, 1, -600};
    const int ch2[] = {-1, 511, 600};
    ASSERT_TRUE(wav.Begin());
    ASSERT_TRUE(wav.WritePairs({ch1, ch2}, 1));
    ASSERT_TRUE(wav.WritePairs({ch1 + 1, ch2 + 1}, 2));
    ASSERT_TRUE(wav.Finish());
    const std::string& s = sink.text;
    ASSERT_EQ(s.size(), qv::kWavHeaderSize + 12);
    EXPECT_EQ(s.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 44 of header + 12 of data - 8 = 48.
    EXPECT_EQ(Get32(s, 4), 36u + 12u);
    EXPECT_EQ(s.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Get32(s, 16), 16u);
    EXPECT_EQ(Get16(s, 20), 1);      // PCM
    EXPECT_EQ(Get16(s, 22), 2);      // channels
    EXPECT_EQ(Get32(s, 24), 2500u);  // 400 us per pair
    // Bytes per second: 2500 pairs of 4 bytes, two 16-bit channels each.
    EXPECT_EQ(Get32(s, 28), 10000u);
    EXPECT_EQ(Get16(s, 32), 4);
    EXPECT_EQ(Get16(s, 34), 16);
    EXPECT_EQ(s.substr(36, 4), "data");
    EXPECT_EQ(Get32(s, 40), 12u);
    // Interleaved ch1, ch2, each level times 64: 511 gives 32704. Levels of 600 and -600 would
    // give 38400 and -38400, so they are clamped to the 16-bit limits instead of wrapping.
    const std::int16_t frames[] = {0, -64, 64, 32704, -32768, 32767};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(Get16(s, qv::kWavHeaderSize + 2 * i), frames[i]) << i;
}

TEST(WavWriter, SampleRatesOfTheRecordingTimeBases) {
    const std::int64_t steps[] = {250, 500, 400, 1000, 2000, 4000, 10000};
    const std::uint32_t rates[] = {4000, 2000, 2500, 1000, 500, 250, 100};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(qv::WavSampleRate(steps[i]), rates[i]);
    // A step of 0 must not divide by zero; it yields the lowest rate, 1.
    EXPECT_EQ(qv::WavSampleRate(0), 1u);
    EXPECT_EQ(qv::WavSampleRate(3), 333333u);
}

TEST(WavWriter, ACountOtherThanPromisedFails) {
    const int v[] = {1, 2, 3};
    {
        qv::StringSink sink;
        qv::WavWriter wav(sink, 100, 2);
        // Begin is not called in this case or the next: the count is checked without it.
        EXPECT_FALSE(wav.WritePairs({v, v}, 3));  // more than promised
    }
    {
        qv::StringSink sink;
        qv::WavWriter wav(sink, 100, 3);
        ASSERT_TRUE(wav.WritePairs({v, v}, 2));
        EXPECT_FALSE(wav.Finish());  // fewer
    }
    {
        qv::StringSink sink;
        qv::WavWriter wav(sink, 100, qv::kWavMaxPairs + 1);
        EXPECT_FALSE(wav.Begin());  // beyond the 32-bit sizes
        // The refusal comes before any output, so no header with a wrapped size is left behind.
        EXPECT_TRUE(sink.text.empty());
    }
}

}  // namespace

#include "export/LogExportScale.h"

namespace {

// A log's scales follow its time base and V/div: "10 ms/div" is 400 us per
// pair, off the pattern of its neighbours.
TEST(LogExportScale, FromTheEmbeddedSettings) {
    qv::SettingsRecord r;
    r.timeBase = 14;
    r.ch1Volts = 0;
    r.ch2Volts = 6;
    const qv::CsvScale s = qv::CsvScaleOf(r);
    EXPECT_EQ(s.microsecondsPerPair, 400);
    EXPECT_EQ(s.millivoltsPerUnit[0], 100);
    // Volts index 6 yields a scale of 0 instead of a failure.
    EXPECT_EQ(s.millivoltsPerUnit[1], 0);
    // 1000000 / 400 us, so the WAV rate matches the CSV time step.
    EXPECT_EQ(qv::WavSampleRateOf(r), 2500u);
    // The instrument's pair every 4 ms at "250 ms/div", as at "100 ms/div".
    r.timeBase = 18;
    EXPECT_EQ(qv::CsvScaleOf(r).microsecondsPerPair, 4000);
    EXPECT_EQ(qv::WavSampleRateOf(r), 250u);
}

}  // namespace

namespace {

// Values beyond the writer's table of texts, and scales whose texts do not
// fit it, are formatted all the same.
TEST(CsvWriter, ValuesAndScalesBeyondItsTextTable) {
    qv::StringSink sink;
    qv::CsvWriter csv(sink, qv::CsvScale{1, {100, 1000000}});
    // -512 and 511 are each followed by the value one step further out, -513 and 512, so a slip at
    // either end of that range shows up as a wrong row.
    const int ch1[] = {-512, 511, -513, 512, 2000000};
    const int ch2[] = {1, -1, 0, 511, 3};
    // Starting at pair 999999 with 1 us steps makes the time carry into whole seconds between the
    // first two rows.
    ASSERT_TRUE(csv.WritePairs(999999, {ch1, ch2}, 5));
    ASSERT_TRUE(csv.Finish());
    EXPECT_EQ(sink.text,
              "0.999999,-51.200,1000.000\n"
              "1.000000,51.100,-1000.000\n"
              "1.000001,-51.300,0.000\n"
              "1.000002,51.200,511000.000\n"
              "1.000003,200000.000,3000.000\n");
}

}  // namespace
