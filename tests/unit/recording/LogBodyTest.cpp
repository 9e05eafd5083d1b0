#include <gtest/gtest.h>

#include <random>

#include "dsp/Decoding.h"
#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "recording/LogReader.h"
#include "unit/recording/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::array<int, 256> Identity() {
    std::array<int, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = i;
    return t;
}

// A table with the shape of the decoder's rule (centre 112, a gain, an
// offset), so a channel mix-up or a missed look-up changes the result.
std::array<int, 256> Scaled(float k, int offset) {
    std::array<int, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = static_cast<int>(k * static_cast<float>(b - 112)) - offset;
    return t;
}

struct Loaded {
    qv::LogLoadResult result;
    std::vector<int> ch1, ch2;
};

Loaded LoadPairs(const qvtest::TempDir& dir, const Bytes& body, std::size_t count, const qv::LogConversion& conv) {
    const std::string path = dir.File("body.log");
    const qv::LogHeaderImage header = qv::EncodeLogHeader(qv::LogHeader{});
    Bytes file(header.begin(), header.end());
    file.insert(file.end(), body.begin(), body.end());
    EXPECT_TRUE(qvtest::WriteFile(path, file));
    qv::LogReader reader;
    EXPECT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.Seek(qv::kLogHeaderSize));
    qv::LogSamples s;
    Loaded out{qv::LoadLogBody(reader, count, conv, s), {}, {}};
    if (out.result == qv::LogLoadResult::Ok) {
        EXPECT_EQ(s.count, count);
        out.ch1.assign(s.channels[0].get(), s.channels[0].get() + count);
        out.ch2.assign(s.channels[1].get(), s.channels[1].get() + count);
    } else {
        EXPECT_FALSE(s.channels[0]);
        EXPECT_EQ(s.count, 0u);
    }
    return out;
}

Bytes Interleave(const std::vector<int>& a, const std::vector<int>& b) {
    Bytes out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        out.push_back(static_cast<std::uint8_t>(a[i]));
        out.push_back(static_cast<std::uint8_t>(b[i]));
    }
    return out;
}

// Twelve samples: the squeeze statistics see only samples 10 and 11.
// CH1 there is 112 and 114 (span 2, mean 113); CH2 spans 40.
const std::vector<int> kCh1 = {100, 130, 112, 113, 60, 200, 113, 113, 113, 113, 112, 114};
const std::vector<int> kCh2 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 150};

TEST(LogBody, FlatChannelIsSqueezedTowardItsMeanFromSampleTenOn) {
    qvtest::TempDir dir;
    qv::LogConversion conv;
    conv.channels[0].table = Identity();
    conv.channels[1].table = Identity();
    conv.channels[0].squeezeThreshold = 3;   // span 2 is below
    conv.channels[1].squeezeThreshold = 16;  // span 40 is not
    const Loaded got = LoadPairs(dir, Interleave(kCh1, kCh2), 12, conv);
    ASSERT_EQ(got.result, qv::LogLoadResult::Ok);
    // 113 + trunc((x - 113) / 3), the first ten samples included.
    const std::vector<int> ch1 = {109, 118, 113, 113, 96, 142, 113, 113, 113, 113, 113, 113};
    EXPECT_EQ(got.ch1, ch1);
    EXPECT_EQ(got.ch2, kCh2) << "each channel is judged on its own span";
}

TEST(LogBody, SpanAtTheThresholdIsLeftAlone) {
    qvtest::TempDir dir;
    qv::LogConversion conv;
    conv.channels[0].table = Identity();
    conv.channels[1].table = Identity();
    conv.channels[0].squeezeThreshold = 2;  // span 2 is not below 2
    const Loaded got = LoadPairs(dir, Interleave(kCh1, kCh2), 12, conv);
    ASSERT_EQ(got.result, qv::LogLoadResult::Ok);
    EXPECT_EQ(got.ch1, kCh1);
}

// With ten samples or fewer there are no statistics; a flat log is not
// squeezed (nor divided by zero).
TEST(LogBody, TenSamplesOrFewerLoadWithoutTheSqueeze) {
    qvtest::TempDir dir;
    qv::LogConversion conv;
    conv.channels[0].table = Identity();
    conv.channels[1].table = Identity();
    conv.channels[0].squeezeThreshold = 256;
    conv.channels[1].squeezeThreshold = 256;
    for (std::size_t n : {0u, 1u, 9u, 10u}) {
        std::vector<int> a(kCh1.begin(), kCh1.begin() + n), b(kCh2.begin(), kCh2.begin() + n);
        const Loaded got = LoadPairs(dir, Interleave(a, b), n, conv);
        ASSERT_EQ(got.result, qv::LogLoadResult::Ok) << n;
        EXPECT_EQ(got.ch1, a) << n;
        EXPECT_EQ(got.ch2, b) << n;
    }
    // Eleven: one sample of statistics is enough.
    const std::vector<int> a(11, 100);
    std::vector<int> a2 = a;
    a2[0] = 70;
    const Loaded got = LoadPairs(dir, Interleave(a2, a), 11, conv);
    ASSERT_EQ(got.result, qv::LogLoadResult::Ok);
    EXPECT_EQ(got.ch1[0], 90);
}

TEST(LogBody, TablesConvertEachChannelWithItsOwnRule) {
    qvtest::TempDir dir;
    qv::LogConversion conv;
    conv.channels[0].table = Scaled(1.7636493f, 0);
    conv.channels[1].table = Scaled(2.2045617f, -5);
    const std::vector<int> a = {112, 122, 102, 255, 0};
    const std::vector<int> b = {112, 122, 102, 255, 0};
    const Loaded got = LoadPairs(dir, Interleave(a, b), a.size(), conv);
    ASSERT_EQ(got.result, qv::LogLoadResult::Ok);
    EXPECT_EQ(got.ch1, (std::vector<int>{0, 17, -17, 252, -197}));
    EXPECT_EQ(got.ch2, (std::vector<int>{5, 27, -17, 320, -241}));
}

// A log far longer than one read block, with one flat channel, against the
// rule applied directly: statistics from sample 10, mean = sum / (n - 10),
// every sample squeezed, then converted.
TEST(LogBody, LongLogMatchesTheRuleAcrossBlockBoundaries) {
    qvtest::TempDir dir;
    const std::size_t n = 200000 + 7;
    std::mt19937 rng(5);
    std::vector<int> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = 120 + static_cast<int>(rng() % 15);  // span 14: squeezed at 16
        b[i] = static_cast<int>(rng() % 256);
    }
    a[3] = 0;  // outside the statistics, still squeezed
    qv::LogConversion conv;
    conv.channels[0].table = Scaled(2.2045617f, 3);
    conv.channels[1].table = Scaled(1.4109194f, -2);
    conv.channels[0].squeezeThreshold = 16;
    conv.channels[1].squeezeThreshold = 16;
    const Loaded got = LoadPairs(dir, Interleave(a, b), n, conv);
    ASSERT_EQ(got.result, qv::LogLoadResult::Ok);

    long long sum = 0;
    for (std::size_t i = 10; i < n; ++i) sum += a[i];
    const int mean = static_cast<int>(sum / static_cast<long long>(n - 10));
    std::size_t wrong1 = 0, wrong2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int squeezed = mean + (a[i] - mean) / 3;
        if (got.ch1[i] != conv.channels[0].table[squeezed]) ++wrong1;
        if (got.ch2[i] != conv.channels[1].table[b[i]]) ++wrong2;
    }
    EXPECT_EQ(wrong1, 0u);
    EXPECT_EQ(wrong2, 0u);
}

TEST(LogBody, BodyShorterThanPromisedFailsWithNothingLoaded) {
    qvtest::TempDir dir;
    qv::LogConversion conv;
    const Loaded got = LoadPairs(dir, Bytes(100, 1), 51, conv);
    EXPECT_EQ(got.result, qv::LogLoadResult::ReadFailed);
}

TEST(LogSqueezeDecision, SumsBeyondThirtyTwoBits) {
    // 20 million samples at 255: the sum passes 2^32.
    const std::size_t n = 20000000 + 10;
    qv::LogChannelStats s{254, 255, static_cast<std::int64_t>(n - 10) * 255 - 1};
    const qv::LogSqueeze q = qv::DecideLogSqueeze(s, n, 2);
    EXPECT_TRUE(q.apply);
    EXPECT_EQ(q.mean, 254);
}

// Each channel's table and squeeze threshold come from its own V/div and
// its own zero offsets, by the live decoder's rule.
TEST(LogBody, ConversionTakesEachChannelsOwnScaleAndOffsets) {
    qv::SettingsRecord record;
    record.ch1Volts = 1;
    record.ch2Volts = 5;
    const int offsets1[6] = {0, 3, 0, 0, 0, 0};
    const int offsets2[6] = {0, 0, 0, 0, 0, -4};
    const qv::LogConversion conv = qv::MakeLogConversion(record, 120, {offsets1, offsets2});
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(1, 120, offsets1, true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(5, 120, offsets2, true);
    for (int b = 0; b < 256; ++b) {
        ASSERT_EQ(conv.channels[0].table[b], qv::ConvertSample(c1, static_cast<unsigned char>(b))) << b;
        ASSERT_EQ(conv.channels[1].table[b], qv::ConvertSample(c2, static_cast<unsigned char>(b))) << b;
    }
    EXPECT_NE(conv.channels[0].table[200], conv.channels[1].table[200]);
    EXPECT_EQ(conv.channels[0].squeezeThreshold, qv::SqueezeThreshold(1));
    EXPECT_EQ(conv.channels[1].squeezeThreshold, qv::SqueezeThreshold(5));
}

}  // namespace
