/*
 * Covers zero calibration from samples to file: ZeroOffsetOf averages a block into one offset,
 * CalibrationFileText lays out six offsets per channel, and WriteCalibrationFile stores that text
 * under a checked name. The first tests work in memory; the fixture gives the file tests a scratch
 * folder. Two of those switch the process's working folder, because an empty folder argument means
 * writing there.
 */
#include "panel/ZeroCalibration.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "unit/ScratchFolder.h"

namespace {

// The mean covers samples 2 to 511, which is 510 values. Both the start and the tail hold numbers
// that would shift the result if they were counted.
TEST(ZeroCalibration, MeanLeavesOutTheFirstTwoSamplesAndIgnoresTheRest) {
    std::vector<int> samples(1024, 0);
    samples[0] = samples[1] = 100000;   // unsettled samples, must not count
    for (int i = 512; i < 1024; ++i) samples[i] = 777;  // beyond the block
    for (int i = 2; i < 512; ++i) samples[i] = 7;
    EXPECT_EQ(qv::ZeroOffsetOf(samples.data()), 7);
}

TEST(ZeroCalibration, MeanTruncatesTowardZero) {
    const struct {
        const char* name;
        int fillValue;
        // With 509 bumps, all but one of the 510 averaged samples change. For a fill of 3 the sum
        // is 2039, and 2039 / 510 is cut to 3; the negative twin gives -3, where rounding down
        // would give -4.
        int bumps;     // how many of samples 2.. get one more (or less)
        int bumpBy;
        int expected;
    } cases[] = {
        {"exact", 3, 0, 0, 3},
        {"just below the next integer", 3, 509, 1, 3},   // 3 + 509/510
        {"negative, truncated up", -3, 509, -1, -3},     // -3 - 509/510
        {"small negative rounds to zero", 0, 509, -1, 0},
        {"small positive rounds to zero", 0, 255, 1, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> samples(512, c.fillValue);
        for (int i = 0; i < c.bumps; ++i) samples[2 + i] += c.bumpBy;
        EXPECT_EQ(qv::ZeroOffsetOf(samples.data()), c.expected) << c.name;
    }
}

// 510 samples of INT_MAX add up to about 1.1e12, far beyond 32 bits, so the sum needs a wider type
// although the mean fits an int again.
TEST(ZeroCalibration, ExtremeSamplesDoNotOverflowTheSum) {
    std::vector<int> high(512, INT_MAX), low(512, INT_MIN);
    EXPECT_EQ(qv::ZeroOffsetOf(high.data()), INT_MAX);
    EXPECT_EQ(qv::ZeroOffsetOf(low.data()), INT_MIN);
}

TEST(ZeroCalibration, FileTextIsTwelveCrLfLinesCh1First) {
    const int ch1[6] = {1, -2, 3, 0, -15, 6};
    // The smallest int is written as a subtraction because 2147483648 by itself does not fit an
    // int.
    const int ch2[6] = {-7, 8, 9, -10, 11, -2147483647 - 1};
    EXPECT_EQ(qv::CalibrationFileText(ch1, ch2),
              "1\r\n-2\r\n3\r\n0\r\n-15\r\n6\r\n-7\r\n8\r\n9\r\n-10\r\n11\r\n-2147483648\r\n");
}

// Colons are accepted, as the first name shows. Slashes of either kind, an empty name and the
// parent folder are refused, on every platform alike.
TEST(ZeroCalibration, OnlyPlainNamesInTheWorkingFolderAreUsed) {
    EXPECT_TRUE(qv::UsableCalibrationFileName("QX1234-00:11:22:33:44:55.cal"));
    EXPECT_FALSE(qv::UsableCalibrationFileName(""));
    EXPECT_FALSE(qv::UsableCalibrationFileName("../evil.cal"));
    EXPECT_FALSE(qv::UsableCalibrationFileName("/etc/passwd"));
    EXPECT_FALSE(qv::UsableCalibrationFileName("a\\b.cal"));
    EXPECT_FALSE(qv::UsableCalibrationFileName(".."));
}

class CalibrationFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.Made());
        dir = scratch.Path();
    }
    // Binary mode keeps the carriage returns visible to the tests. A file that cannot be opened
    // reads as an empty string.
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    qvtest::ScratchFolder scratch{"qv-panel"};
    std::string dir;
};

TEST_F(CalibrationFileTest, WrittenFileReadsBackAsTwelveIntegers) {
    const int ch1[6] = {4, 3, 2, 1, 0, -1};
    const int ch2[6] = {-6, -5, 5, 6, 12, -12};
    const std::string path = dir + "/SN1-AA.cal";
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const bool ok = qv::WriteCalibrationFile("", "SN1-AA.cal", ch1, ch2);
    // The working folder is shared by the whole process, so it is put back before the assertion,
    // which could leave the test early.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(ok);
    // Extraction skips the carriage returns as white space, so the values come out clean; the line
    // ending is checked separately below.
    std::istringstream in(Read(path));
    int v;
    std::vector<int> values;
    while (in >> v) values.push_back(v);
    EXPECT_EQ(values, (std::vector<int>{4, 3, 2, 1, 0, -1, -6, -5, 5, 6, 12, -12}));
    EXPECT_EQ(Read(path).substr(0, 3), "4\r\n");
}

TEST_F(CalibrationFileTest, RefusedNameWritesNothing) {
    const int zero[6] = {};
    EXPECT_FALSE(qv::WriteCalibrationFile(dir, "", zero, zero));
    EXPECT_FALSE(qv::WriteCalibrationFile("", dir + "/x.cal", zero, zero));
    EXPECT_FALSE(qv::WriteCalibrationFile(dir, "../x.cal", zero, zero));
    // An empty result means that no text reached the file, since a written one would start with a
    // number.
    EXPECT_EQ(Read(dir + "/x.cal"), "");
}

TEST_F(CalibrationFileTest, WrittenIntoTheGivenFolder) {
    const int ch1[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(qv::WriteCalibrationFile(dir, "SN2-BB.cal", ch1, ch1));
    EXPECT_EQ(Read(dir + "/SN2-BB.cal").substr(0, 3), "1\r\n");
}

TEST_F(CalibrationFileTest, UnwritableTargetIsReportedAsFailure) {
    // A folder where the file is expected cannot be replaced by it.
    const int zero[6] = {};
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ASSERT_TRUE(std::filesystem::create_directory("busy.cal"));
    const bool ok = qv::WriteCalibrationFile("", "busy.cal", zero, zero);
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(ok);
}

}  // namespace
