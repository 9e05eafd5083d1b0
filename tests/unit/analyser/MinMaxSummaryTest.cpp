#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analyser/MinMaxSummary.h"

namespace {

// The end is exclusive, and begin must be less than end because both results are dereferenced.
qv::MinMax BruteForce(const std::vector<int>& v, std::size_t begin, std::size_t end) {
    const auto [lo, hi] = std::minmax_element(v.begin() + begin, v.begin() + end);
    return {*lo, *hi};
}

// Lengths around the block sizes of the levels (64, 256, 1024, 4096), where an
// end handled at the wrong level would show.
class MinMaxSummaryAgainstBruteForce : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MinMaxSummaryAgainstBruteForce, EveryRangeAgrees) {
    const std::size_t n = GetParam();
    // Seeding with the length repeats the same data and ranges on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> value(-300, 300);
    std::vector<int> data(n);
    for (int& x : data) x = value(rng);
    // Spikes of one sample, which a summary that skips samples misses.
    if (n > 100) {
        // Both spikes lie outside the random values' -300 to 300, so a range holding one has it as
        // its extreme.
        data[n / 3] = 5000;
        data[n / 2 + 1] = -5000;
    }
    const qv::MinMaxSummary summary(data.data(), n);
    std::uniform_int_distribution<std::size_t> at(0, n - 1);
    for (int k = 0; k < 3000; ++k) {
        std::size_t a = at(rng), b = at(rng);
        if (a > b) std::swap(a, b);
        // With b + 1 as the exclusive end, a equal to b tests a single sample.
        const qv::MinMax got = summary.Range(a, b + 1);
        const qv::MinMax want = BruteForce(data, a, b + 1);
        ASSERT_EQ(got.minimum, want.minimum) << a << ".." << b;
        ASSERT_EQ(got.maximum, want.maximum) << a << ".." << b;
    }
    const qv::MinMax all = summary.Range(0, n);
    EXPECT_EQ(all.minimum, *std::min_element(data.begin(), data.end()));
    EXPECT_EQ(all.maximum, *std::max_element(data.begin(), data.end()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, MinMaxSummaryAgainstBruteForce,
                         ::testing::Values(1, 15, 16, 17, 63, 64, 65, 127, 128, 255, 256, 1000, 1024, 4095, 4096, 4097, 100003));

TEST(MinMaxSummary, EmptyOrBackwardRangeGivesNothingAndEndIsLimited) {
    const std::vector<int> data = {3, -1, 7, 2};
    const qv::MinMaxSummary summary(data.data(), data.size());
    EXPECT_EQ(summary.Range(2, 2).minimum, 0);
    EXPECT_EQ(summary.Range(3, 1).maximum, 0);
    const qv::MinMax tail = summary.Range(1, 99);  // past the end: up to the end
    EXPECT_EQ(tail.minimum, -1);
    EXPECT_EQ(tail.maximum, 7);
    const qv::MinMaxSummary none(nullptr, 0);
    EXPECT_EQ(none.Range(0, 5).maximum, 0);
}

// Built piece by piece from a reader, as the analyser builds it from a log's
// raw bytes: the same answers as from the whole array, and the ends of a
// query are read through the reader only (never more than two finest blocks
// of samples).
TEST(MinMaxSummary, BuiltInPiecesFromAReaderAgreesAndReadsLittle) {
    const std::size_t n = 70001;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-1000, 1000);
    std::vector<int> data(n);
    for (int& x : data) x = value(rng);
    data[12345] = 99999;
    std::size_t samplesRead = 0;
    qv::MinMaxSummary summary(n, [&](std::size_t begin, std::size_t count, int* out) {
        ASSERT_LE(begin + count, n);
        samplesRead += count;
        std::copy(data.begin() + static_cast<std::ptrdiff_t>(begin),
                  data.begin() + static_cast<std::ptrdiff_t>(begin + count), out);
    });
    const std::size_t piece = 4 * qv::MinMaxSummary::kFinestBlock;
    for (std::size_t i = 0; i < n; i += piece) summary.Append(data.data() + i, std::min(piece, n - i));
    summary.Finish();
    std::uniform_int_distribution<std::size_t> at(0, n - 1);
    for (int k = 0; k < 3000; ++k) {
        std::size_t a = at(rng), b = at(rng);
        if (a > b) std::swap(a, b);
        samplesRead = 0;
        const qv::MinMax got = summary.Range(a, b + 1);
        const qv::MinMax want = BruteForce(data, a, b + 1);
        ASSERT_EQ(got.minimum, want.minimum) << a << ".." << b;
        ASSERT_EQ(got.maximum, want.maximum) << a << ".." << b;
        ASSERT_LE(samplesRead, 2 * qv::MinMaxSummary::kFinestBlock + 1) << a << ".." << b;
    }
    EXPECT_EQ(summary.Range(0, n).maximum, 99999);
}

}  // namespace
