/*
 * Drives the log writer through real files in a scratch folder and compares what lands on disk
 * with what was handed in. The usual path is Create, some Writes, then Close, after which the file
 * is read back, because bytes may wait in the writer's buffer until a flush or close. The failure
 * tests check that an error stays with the writer and refuses later calls.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>

#include "recording/LogWriter.h"
#include "unit/SameText.h"
#include "unit/recording/TempFiles.h"

namespace {

using qvtest::Pattern;

// Writes in pieces of the given sizes, across and around the buffer size, and
// expects the file to hold exactly the bytes in order.
TEST(LogWriter, PiecesOfEverySizeArriveInOrder) {
    qvtest::TempDir dir;
    const std::size_t B = qv::LogWriter::kBufferSize;
    // The sizes are chosen around B: in {B - 1, 2, B - 1} the second piece straddles the buffer's
    // end, and 3 * B + 5 exceeds the buffer while 3 bytes wait in it. The empty plan must close to
    // an empty file.
    const std::vector<std::vector<std::size_t>> plans = {
        {1, 1, 1},
        {356, 1024, 1024, 3},
        {B - 1, 2, B - 1},
        {B, B, 1},
        {3, 3 * B + 5, 7},
        {},
    };
    for (std::size_t p = 0; p < plans.size(); ++p) {
        const std::size_t total = std::accumulate(plans[p].begin(), plans[p].end(), std::size_t{0});
        const auto data = Pattern(total);
        const std::string path = dir.File("plan" + std::to_string(p) + ".log");
        qv::LogWriter w;
        ASSERT_TRUE(w.Create(path));
        std::size_t at = 0;
        for (std::size_t n : plans[p]) {
            ASSERT_TRUE(w.Write(data.data() + at, n));
            at += n;
        }
        ASSERT_TRUE(w.Close());
        EXPECT_EQ(w.BytesWritten(), total) << "plan " << p;
        EXPECT_TRUE(qvtest::SameBytes(qvtest::ReadFile(path), data)) << "plan " << p;
    }
}

TEST(LogWriter, FlushPutsBufferedBytesInTheFileAtOnce) {
    qvtest::TempDir dir;
    const std::string path = dir.File("a.log");
    qv::LogWriter w;
    ASSERT_TRUE(w.Create(path));
    const auto data = Pattern(1000);
    ASSERT_TRUE(w.Write(data.data(), data.size()));
    ASSERT_TRUE(w.Flush());
    EXPECT_TRUE(qvtest::SameBytes(qvtest::ReadFile(path), data));  // visible before the close
    EXPECT_TRUE(w.Close());
}

TEST(LogWriter, CreateTruncatesAnOldFile) {
    qvtest::TempDir dir;
    const std::string path = dir.File("old.log");
    ASSERT_TRUE(qvtest::WriteFile(path, Pattern(5000)));
    qv::LogWriter w;
    ASSERT_TRUE(w.Create(path));
    const std::uint8_t one = 42;
    // Without truncation, 4999 old bytes would follow this one.
    ASSERT_TRUE(w.Write(&one, 1));
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(qvtest::ReadFile(path), std::vector<std::uint8_t>{42});
}

TEST(LogWriter, CreateFailsInAMissingFolder) {
    qvtest::TempDir dir;
    qv::LogWriter w;
    EXPECT_FALSE(w.Create(dir.File("no/such/folder.log")));
    EXPECT_FALSE(w.IsOpen());
    EXPECT_TRUE(w.Failed());
    const std::uint8_t b = 1;
    EXPECT_FALSE(w.Write(&b, 1));
}

// /dev/full answers every write with ENOSPC: the failure must be reported, not
// swallowed into a recording that seems fine.
TEST(LogWriter, FullDeviceIsReportedAndSticky) {
    qv::LogWriter w;
    ASSERT_TRUE(w.Create("/dev/full"));
    const auto data = Pattern(100);
    EXPECT_TRUE(w.Write(data.data(), data.size()));  // still in the buffer
    EXPECT_FALSE(w.Flush());
    EXPECT_EQ(w.Error(), ENOSPC);
    // One byte would fit in the buffer, so this refusal comes from the remembered failure.
    EXPECT_FALSE(w.Write(data.data(), 1));
    EXPECT_FALSE(w.Flush());
    EXPECT_FALSE(w.Close());
    // Counts what reached the device, not the 100 bytes Write accepted.
    EXPECT_EQ(w.BytesWritten(), 0u);
}

}  // namespace
