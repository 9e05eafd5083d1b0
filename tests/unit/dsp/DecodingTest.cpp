// Raw levels to screen values, the flat-signal squeeze, block and roll decoding.
#include "dsp/Decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/Spectrum.h"

namespace {

using qv::ChannelConversion;
using qv::ConvertSample;
using qv::MakeChannelConversion;
using qv::SqueezeFlatSignal;

// Zero correction for all six entries, so roll results converted with it depend on the scale and
// the centre alone.
constexpr int kNoOffsets[6] = {0, 0, 0, 0, 0, 0};

// The comparisons are exact, without a tolerance, because the last digit of the factor can move a
// product across a whole number before truncation. Indices outside 0 to 6 take the nearest valid
// entry: -1 reads as 0 and 99 as 6.
TEST(ScaleFactor, IsTheSinglePrecisionProductOfTheGain) {
    EXPECT_EQ(qv::ScaleFactor(0), 1.4109194f);
    for (int i : {1, 2, 3}) EXPECT_EQ(qv::ScaleFactor(i), 1.7636493f) << i;
    for (int i : {4, 5, 6}) EXPECT_EQ(qv::ScaleFactor(i), 2.2045617f) << i;
    EXPECT_EQ(qv::ScaleFactor(-1), qv::ScaleFactor(0));
    EXPECT_EQ(qv::ScaleFactor(99), qv::ScaleFactor(6));
}

// The rule under test is trunc(scale * (raw - centre)) - offset. The centre is 64 for firmware 101
// and 109, and 112 for 110 and above. Raw 64 at index 1 therefore gives 0 on firmware 109, but
// trunc(1.7636493 * -48) = -84 on firmware 110.
TEST(ConvertSample, FollowsTheConversionRule) {
    struct Case {
        int firmware, volts;
        int raw;
        int offsetAtIndex;  // offsets are {offset at the index used, others 1000}
        int expected;
    };
    const std::vector<Case> cases = {
        {110, 1, 112, 0, 0},     {110, 1, 122, 0, 17},    // trunc(1.7636493 * 10)
        {110, 1, 102, 0, -17},   // truncation toward zero, not down
        {101, 1, 64, 0, 0},      {109, 1, 64, 0, 0},      {110, 1, 64, 0, -84},
        {-1, 1, 112, 0, 0},      // before identification: centre 112
        {210, 1, 112, 0, 0},     {120, 0, 255, 0, 201},   // trunc(1.4109194 * 143) = 201
        {120, 5, 0, 0, -246},    // trunc(2.2045617 * -112)
        {120, 6, 0, 0, -246},    // "GND" scaled like "100 mV/div"
        {120, 4, 113, 0, 2},     {120, 1, 122, 5, 12},    {120, 6, 112, 7, -7},  // "GND": the "100 mV/div" offset
        {120, 0, 112, -3, 3},
    };
    for (const Case& c : cases) {
        // The unused entries hold 1000, so a conversion that picks the wrong offset misses the
        // expected value by about a thousand instead of passing by chance.
        int offsets[6] = {1000, 1000, 1000, 1000, 1000, 1000};
        // The array has six entries while the volts index runs to 6, so the index has to go
        // through ZeroOffsetIndex. Using c.volts directly would write past the end for "GND".
        offsets[qv::ZeroOffsetIndex(c.volts)] = c.offsetAtIndex;
        const ChannelConversion conversion = MakeChannelConversion(c.volts, c.firmware, offsets, true);
        EXPECT_EQ(ConvertSample(conversion, static_cast<unsigned char>(c.raw)), c.expected)
            << "firmware " << c.firmware << " volts " << c.volts << " raw " << c.raw;
    }
}

// Raw 122 converts to 17 before correction, so an offset of 9 leaves 8, and the last argument set
// to false keeps the 17.
TEST(ConvertSample, OffsetsCanBeLeftOutAndAbsurdOnesSaturate) {
    const int offsets[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(ConvertSample(MakeChannelConversion(1, 110, offsets, false), 122), 17);
    EXPECT_EQ(ConvertSample(MakeChannelConversion(1, 110, offsets, true), 122), 8);
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    const int huge[6] = {-2147483647 - 1, 2147483647, 0, 0, 0, 0};
    // Subtracting the smallest int from 201 would overflow, so the result stays at the largest
    // int. The next check is the mirror case: -197 minus the largest int stops at the smallest.
    EXPECT_EQ(ConvertSample(MakeChannelConversion(0, 110, huge, true), 255), 2147483647);
    EXPECT_EQ(ConvertSample(MakeChannelConversion(1, 110, huge, true), 0), -2147483647 - 1);
}

// The threshold is the first span in counts that is not squeezed, so 16 at index 5 still squeezes
// a span of 15. Index 6 has the same threshold as the coarsest settings, 2.
TEST(SqueezeThreshold, ByVoltsIndex) {
    const int expected[] = {2, 2, 2, 3, 6, 16, 2};
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(qv::SqueezeThreshold(i), expected[i]) << i;
}

// An interleaved block: CH1 and CH2 values from position 10 on follow the
// given patterns; the first ten bytes hold other values.
std::vector<unsigned char> Block(std::size_t length, int ch1Low, int ch1Span, int ch2Low, int ch2Span) {
    std::vector<unsigned char> b(length);
    for (std::size_t i = 0; i < length; i += 2) {
        const std::size_t pair = i / 2;
        // CH1 is low in even pairs and high in odd ones, while CH2 runs the other way round. Each
        // channel thus takes just two values, and its span is exactly the argument given.
        b[i] = static_cast<unsigned char>(ch1Low + static_cast<int>(pair % 2 == 0 ? 0 : ch1Span));
        // With an odd length the last pair has no CH2 byte, and writing it would run past the end.
        if (i + 1 < length) b[i + 1] = static_cast<unsigned char>(ch2Low + static_cast<int>(pair % 2 == 0 ? ch2Span : 0));
    }
    // This has to follow the pattern loop, which would otherwise overwrite it. The values 200 to
    // 209 lie far from the patterns used here, so a span or mean that included them would come out
    // visibly different.
    for (std::size_t i = 0; i < 10 && i < length; ++i) b[i] = static_cast<unsigned char>(200 + i);
    return b;
}

// Averages every second byte from first on, so 10 selects CH1 and 11 selects CH2 past the leading
// bytes. The division drops the fraction. The block must be longer than first, or n stays 0 and
// the division fails.
int Mean(const std::vector<unsigned char>& b, std::size_t first) {
    long sum = 0, n = 0;
    for (std::size_t i = first; i < b.size(); i += 2, ++n) sum += b[i];
    return static_cast<int>(sum / n);
}

TEST(SqueezeFlatSignal, FlatChannelMovesToAThirdOfItsDistanceFromTheMean) {
    // "100 mV/div" on CH1 (threshold 16): span 15 squeezes, 16 does not. CH2
    // at "5 V/div" (threshold 2) is judged on its own.
    struct Case {
        int ch1Span, ch2Span;
        bool squeeze1, squeeze2;
    };
    for (const Case& c : {Case{15, 1, true, true}, Case{16, 1, false, true}, Case{15, 2, true, false},
                          Case{0, 5, true, false}}) {
        const std::vector<unsigned char> before = Block(1024, 100, c.ch1Span, 50, c.ch2Span);
        std::vector<unsigned char> b = before;
        SqueezeFlatSignal(b.data(), b.size(), {5, 0});
        const int mean1 = Mean(before, 10), mean2 = Mean(before, 11);
        for (std::size_t i = 0; i < b.size(); ++i) {
            const bool ch1 = i % 2 == 0;
            const bool squeezed = ch1 ? c.squeeze1 : c.squeeze2;
            const int mean = ch1 ? mean1 : mean2;
            const int x = before[i];
            // The first ten bytes lie outside the statistics and stay.
            const int expected = squeezed && i >= 10 ? mean + (x - mean) / 3 : x;
            ASSERT_EQ(b[i], expected) << "spans " << c.ch1Span << "/" << c.ch2Span << " at " << i;
        }
    }
}

TEST(SqueezeFlatSignal, WorkedExample) {
    // CH1 from position 10: 115, 100, 115, 100 ... (mean 107, span 15).
    std::vector<unsigned char> b = Block(1024, 100, 15, 60, 40);
    SqueezeFlatSignal(b.data(), b.size(), {5, 5});
    EXPECT_EQ(b[10], 109);  // 107 + 8 / 3
    EXPECT_EQ(b[12], 105);  // 107 - 7 / 3
    EXPECT_EQ(b[0], 200);   // not measured, so not moved (once 138, 107 + 93 / 3)
    EXPECT_EQ(b[11], 60);   // CH2 span 40: untouched
}

TEST(SqueezeFlatSignal, ShortAndOddLengthsAreLeftAlone) {
    for (std::size_t length : {0u, 2u, 9u, 10u, 11u, 13u, 1023u}) {
        const std::vector<unsigned char> before = Block(length, 100, 0, 100, 0);
        std::vector<unsigned char> b = before;
        SqueezeFlatSignal(b.data(), b.size(), {5, 5});
        EXPECT_EQ(b, before) << length;
    }
    // Fourteen bytes: two pairs of statistics (CH1 115 and 100, mean 107),
    // and only they move.
    std::vector<unsigned char> b = Block(14, 100, 15, 100, 0);
    SqueezeFlatSignal(b.data(), b.size(), {5, 5});
    EXPECT_EQ(b[10], 107 + 8 / 3);
    EXPECT_EQ(b[12], 107 - 7 / 3);
    EXPECT_EQ(b[0], 200);
}

// A roll block of 25 pairs (after its two length bytes; the filler pair
// after them is not the block's) whose CH1 square steps between 102 and 132
// within its first pairs, CH2 flat within a count. Judged from byte 10 on,
// CH1 looked flat and its first pairs were pulled towards a mean they were
// no part of: the edge moved, or 132 became 112, a level never sent. Judged
// from its first pair, CH1 is the square it is and stays as sent; CH2 is
// still calmed, every pair of it.
TEST(SqueezeFlatSignal, ARollBlockIsJudgedFromItsFirstPair) {
    constexpr int kPairs = 25;
    constexpr std::size_t kLength = 2 + 2 * kPairs;  // the length field: pairs at bytes 2 .. kLength - 1
    struct Case {
        int edgeAfter;  // pairs of the first level before the step
        int before, after;
    };
    const Case cases[] = {{1, 132, 102}, {2, 132, 102}, {3, 132, 102}, {4, 132, 102},
                          {1, 102, 132}, {2, 102, 132}, {4, 102, 132}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edgeAfter) + " pairs of " + std::to_string(c.before));
        std::vector<unsigned char> sent(2050, 0);
        sent[0] = 0;
        sent[1] = static_cast<unsigned char>(kLength);
        for (int p = 0; p < kPairs + 1; ++p) {
            sent[2 + 2 * p] = static_cast<unsigned char>(p < c.edgeAfter ? c.before : c.after);
            sent[3 + 2 * p] = static_cast<unsigned char>(p % 3 == 0 ? 113 : 112);
        }
        std::vector<unsigned char> b = sent;
        SqueezeFlatSignal(b.data(), kLength, {5, 5}, qv::kRollFirstByte);
        int sum = 0;
        for (int p = 0; p < kPairs; ++p) sum += sent[3 + 2 * p];
        const int mean2 = sum / kPairs;
        for (int p = 0; p < kPairs; ++p) {
            ASSERT_EQ(b[2 + 2 * p], sent[2 + 2 * p]) << "CH1 pair " << p;
            ASSERT_EQ(b[3 + 2 * p], mean2 + (sent[3 + 2 * p] - mean2) / 3) << "CH2 pair " << p;
        }
        // The length bytes and the filler pair are not samples of the block.
        EXPECT_TRUE(std::equal(b.begin(), b.begin() + 2, sent.begin()));
        EXPECT_TRUE(std::equal(b.begin() + kLength, b.end(), sent.begin() + kLength));
    }
}

// Owns the work buffers that DecodeBlock borrows through raw pointers, each kWorkLength long.
// Running it again reuses the same buffers and the same output, so results needed later must stay
// in a separate Decoder.
struct Decoder {
    std::vector<int> w1 = std::vector<int>(qv::kWorkLength), w2 = std::vector<int>(qv::kWorkLength),
                     s = std::vector<int>(qv::kWorkLength);
    qv::DecodedBlock out;
    void Run(const std::vector<unsigned char>& raw, const qv::DecodeSettings& settings) {
        // No length is passed along, so raw must hold the full 1024 bytes, 512 pairs.
        qv::DecodeBlock(raw.data(), settings, {{w1.data(), w2.data()}, s.data()}, out);
    }
};

// Both signals complete a whole number of cycles in 512 samples, 7 and 20, so each one's energy
// gathers at one spectrum bin and the expected peak is simply the cycle count.
TEST(DecodeBlock, ConvertsPairsAndComputesBothSpectra) {
    std::vector<unsigned char> raw(1024);
    for (int i = 0; i < 512; ++i) {
        raw[2 * i] = static_cast<unsigned char>(112 + std::lround(60 * std::sin(2 * 3.14159265358979 * 7 * i / 512)));
        raw[2 * i + 1] = static_cast<unsigned char>(112 + std::lround(40 * std::cos(2 * 3.14159265358979 * 20 * i / 512)));
    }
    // Pair 0 is converted like any other sample, and this one outlier must not move the peak.
    raw[0] = 0x04;  // a capture block's length bytes land in pair 0
    raw[1] = 0x00;
    qv::DecodeSettings settings;
    settings.firmwareVersion = 120;
    settings.channels[0].voltsIndex = 1;
    settings.channels[1].voltsIndex = 4;
    settings.channels[0].zeroOffsets[1] = 3;
    settings.channels[1].zeroOffsets[4] = -2;
    settings.timeBaseIndex = 9;  // no stretch
    Decoder d;
    d.Run(raw, settings);
    const ChannelConversion c1 = MakeChannelConversion(1, 120, settings.channels[0].zeroOffsets.data(), true);
    const ChannelConversion c2 = MakeChannelConversion(4, 120, settings.channels[1].zeroOffsets.data(), true);
    for (int i = 0; i < 512; ++i) {
        ASSERT_EQ(d.out.channels[0].samples[i], ConvertSample(c1, raw[2 * i])) << i;
        ASSERT_EQ(d.out.channels[1].samples[i], ConvertSample(c2, raw[2 * i + 1])) << i;
    }
    EXPECT_EQ(d.out.channels[0].samples[0], -193);  // trunc(1.7636493 * (4 - 112)) - 3
    EXPECT_EQ(d.out.channels[0].peak, 7);
    EXPECT_EQ(d.out.channels[1].peak, 20);
    float expected[256] = {};
    // Recomputing from the decoded samples shows that the spectrum is taken from converted values,
    // not raw bytes. The same input through the same function allows exact comparison. Bin 0 is
    // left out.
    qv::ComputeSpectrum(512, d.out.channels[0].samples, expected);
    for (int k = 1; k < 256; ++k) ASSERT_EQ(d.out.channels[0].spectrum[k], expected[k]) << k;
}

TEST(DecodeBlock, ZeroCalibrationGetsUncorrectedValues) {
    // Every byte is 10 counts above the centre of 112, which scales to 17. Offsets of 5 and -5
    // then give 12 and 22, so opposite signs reveal swapped channels or an added offset.
    std::vector<unsigned char> raw(1024, 122);
    qv::DecodeSettings settings;
    settings.firmwareVersion = 110;
    for (int& o : settings.channels[0].zeroOffsets) o = 5;
    for (int& o : settings.channels[1].zeroOffsets) o = -5;
    Decoder d;
    d.Run(raw, settings);
    EXPECT_EQ(d.out.channels[0].samples[100], 12);
    EXPECT_EQ(d.out.channels[1].samples[100], 22);
    // The second run goes into the same Decoder, so it also shows that nothing of the corrected
    // result remains.
    settings.applyZeroOffsets = false;
    d.Run(raw, settings);
    EXPECT_EQ(d.out.channels[0].samples[100], 17);
    EXPECT_EQ(d.out.channels[1].samples[100], 17);
}

TEST(DecodeBlock, ReconstructsOnlyAtTheFastTimeBases) {
    // A 5-cycle sawtooth: any stretch changes it, time base 4 must not.
    std::vector<unsigned char> raw(1024);
    // Both bytes of a pair share i / 2, so the channels carry the same ramp: up 5 counts per pair,
    // wrapping within 80 to 143.
    for (int i = 0; i < 1024; ++i) raw[i] = static_cast<unsigned char>(80 + (i / 2 * 5) % 64);
    qv::DecodeSettings settings;
    settings.firmwareVersion = 110;
    Decoder plain;
    settings.timeBaseIndex = 4;
    // This unstretched run supplies the input for the expected values below, so each fast time
    // base gets its own Decoder and leaves it intact.
    plain.Run(raw, settings);
    EXPECT_EQ(plain.out.channels[0].trace, qv::FastTrace::Captured);
    for (int index = 0; index <= 3; ++index) {
        Decoder d;
        settings.timeBaseIndex = index;
        d.Run(raw, settings);
        std::vector<int> ch1(512), ch2(512);
        // The call fills ch1 as well as returning the trace kind, so it must come before the
        // sample comparison further down.
        EXPECT_EQ(qv::ReconstructFastTimeBase(index, plain.out.channels[0].samples, ch1.data()),
                  d.out.channels[0].trace)
            << index;
        EXPECT_EQ(qv::ReconstructFastTimeBase(index, plain.out.channels[1].samples, ch2.data()),
                  d.out.channels[1].trace)
            << index;
        EXPECT_TRUE(std::equal(d.out.channels[0].samples, d.out.channels[0].samples + 512, ch1.begin())) << index;
        EXPECT_TRUE(std::equal(d.out.channels[1].samples, d.out.channels[1].samples + 512, ch2.begin())) << index;
        // Without this check, a reconstruction that merely copied its input would satisfy the
        // equalities above.
        EXPECT_FALSE(
            std::equal(d.out.channels[0].samples, d.out.channels[0].samples + 512, plain.out.channels[0].samples))
            << index;
    }
}

TEST(DecodeRollBlock, WrapsAfterTheRollLimit) {
    struct Case {
        int timeBase;
        int pairsToWrap;
    };
    // A screen of 4 ms pairs: 1 s at "100 ms/div", 2.5 s at "250 ms/div".
    for (const Case& c : {Case{17, 251}, Case{18, 626}}) {
        // The limit is the last index written, not a count: 250 intervals of 4 ms make 1 s and
        // need 251 pairs.
        EXPECT_EQ(qv::RollLimit(c.timeBase), c.pairsToWrap - 1);
        const int length = 2 + 2 * c.pairsToWrap;  // positions 2 .. length - 1
        std::vector<unsigned char> buffer(2050, 112);
        for (int p = 0; p < c.pairsToWrap; ++p) buffer[2 + 2 * p] = static_cast<unsigned char>(112 + p % 100);
        // The -1 marks places not written. CH1's raw values start at the centre, so none of them
        // converts to a negative number.
        std::vector<int> ch1(1024, -1), ch2(1024, -1);
        const ChannelConversion conv = MakeChannelConversion(1, 110, kNoOffsets, true);
        int pairs = 0;
        const int next = qv::DecodeRollBlock(buffer.data(), buffer.size(), length, {conv, conv},
                                             qv::RollLimit(c.timeBase), 0, {ch1.data(), ch2.data()}, pairs);
        // The last pair lands exactly on the limit, which already sends the next write index back
        // to 0 instead of one past the limit.
        EXPECT_EQ(next, 0) << c.timeBase;
        EXPECT_EQ(pairs, c.pairsToWrap);
        // For 251 pairs this is byte 502, the last CH1 byte inside the length of 504.
        EXPECT_EQ(ch1[c.pairsToWrap - 1], ConvertSample(conv, buffer[2 * c.pairsToWrap]));
        EXPECT_EQ(ch1[c.pairsToWrap], -1);  // the display ends at the limit
    }
}

TEST(DecodeRollBlock, UsesPositionsTwoToLengthAndAlwaysSubtractsOffsets) {
    std::vector<unsigned char> buffer(2050, 0);
    // The first two bytes are not samples; decoding starts with 122 for CH1 and 102 for CH2.
    const unsigned char pairs[] = {0, 8, 122, 102, 132, 92, 142, 82, 152, 72};
    std::copy(std::begin(pairs), std::end(pairs), buffer.begin());
    const int offsets[6] = {0, 2, 0, 0, 0, 0};
    const ChannelConversion conv = MakeChannelConversion(1, 110, offsets, true);
    std::vector<int> ch1(1024, -1), ch2(1024, -1);
    int converted = 0;
    int next = qv::DecodeRollBlock(buffer.data(), buffer.size(), 8, {conv, conv}, 250, 40, {ch1.data(), ch2.data()},
                                   converted);
    // i = 2, 4, 6 (< 8): three pairs; the pair at 8, 9 is not used.
    EXPECT_EQ(converted, 3);
    EXPECT_EQ(next, 43);
    // Writing starts at the given index 40. Raw 122 gives 17 and raw 102 gives -17, and the offset
    // of 2 is subtracted from both, giving 15 and -19.
    EXPECT_EQ(ch1[40], 17 - 2);
    EXPECT_EQ(ch2[40], -17 - 2);
    EXPECT_EQ(ch1[42], ConvertSample(conv, 142));
    EXPECT_EQ(ch1[43], -1);

    // A length of 2 leaves no pair, so the write index comes back unchanged. The count is set
    // afresh on each call: it drops from 3 to 0 instead of adding up.
    next =
        qv::DecodeRollBlock(buffer.data(), buffer.size(), 2, {conv, conv}, 250, 7, {ch1.data(), ch2.data()}, converted);
    EXPECT_EQ(converted, 0);
    EXPECT_EQ(next, 7);

    // A length beyond the buffer stops at its end.
    std::vector<int> big1(1024), big2(1024);
    // The buffer size is given as 20, so positions 2 to 19 hold nine pairs, whatever the length
    // claims.
    next = qv::DecodeRollBlock(buffer.data(), 20, 60000, {conv, conv}, 500, 0, {big1.data(), big2.data()}, converted);
    EXPECT_EQ(converted, 9);
    // A write index left beyond the display restarts at 0.
    next = qv::DecodeRollBlock(buffer.data(), buffer.size(), 4, {conv, conv}, 250, 5000, {ch1.data(), ch2.data()},
                               converted);
    // The one pair goes to index 0, which makes 1 the next index.
    EXPECT_EQ(next, 1);
}

TEST(DecodeRollBlock, EachChannelGoesThroughItsOwnConversionIntoItsOwnDisplay) {
    std::vector<unsigned char> buffer(2050, 0);
    const unsigned char bytes[] = {0, 6, 122, 102, 132, 92};
    std::copy(std::begin(bytes), std::end(bytes), buffer.begin());
    const int offsets1[6] = {0, 2, 0, 0, 0, 0};
    const ChannelConversion c1 = MakeChannelConversion(1, 110, offsets1, true);
    const ChannelConversion c2 = MakeChannelConversion(4, 120, kNoOffsets, true);
    // Raw 102 gives -19 through c1 and -22 through c2. If both gave the same value, swapped
    // conversions could pass unnoticed.
    ASSERT_NE(ConvertSample(c1, 102), ConvertSample(c2, 102));
    std::vector<int> ch1(1024, -1), ch2(1024, -1);
    int converted = 0;
    EXPECT_EQ(qv::DecodeRollBlock(buffer.data(), buffer.size(), 6, {c1, c2}, 250, 10, {ch1.data(), ch2.data()},
                                  converted),
              12);
    EXPECT_EQ(converted, 2);
    EXPECT_EQ(ch1[10], ConvertSample(c1, 122));
    EXPECT_EQ(ch1[11], ConvertSample(c1, 132));
    // CH2 takes the odd positions, 3 and 5, and its conversion has no offset: 102 gives -22 and 92
    // gives -44.
    EXPECT_EQ(ch2[10], ConvertSample(c2, 102));
    EXPECT_EQ(ch2[11], ConvertSample(c2, 92));
}

}  // namespace
