// A log file larger than the analyser's view can count, made sparse: only
// POSIX file systems promise that a truncated-up file takes no space (NTFS
// would write four gigabytes).
#include <gtest/gtest.h>

#include <unistd.h>

#include "analyser/AnalysedLog.h"
#include "recording/LogFormat.h"
#include "unit/recording/TempFiles.h"

namespace {

std::vector<std::uint8_t> HeaderOnlyLog() {
    qv::LogHeader header;
    qv::SettingsRecord record;
    record.ch1Volts = 1;
    record.ch2Volts = 1;
    record.timeBase = 12;
    header.settings = qv::EncodeSettingsRecord(record);
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
    return std::vector<std::uint8_t>(image.begin(), image.end());
}

TEST(AnalysedLog, SparseFileOfMoreThanTheViewCanCountIsRefusedBeforeLoading) {
    qvtest::TempDir dir;
    const std::string path = dir.File("huge.log");
    ASSERT_TRUE(qvtest::WriteFile(path, HeaderOnlyLog()));
    // 2^31 pairs and one more, all holes.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(qv::kLogHeaderSize) + (std::int64_t{1} << 32) + 2), 0);
    qv::AnalysedLog log;
    EXPECT_EQ(log.Load(path), qv::AnalysedLogResult::TooLarge);
    EXPECT_TRUE(log.Empty());
}

}  // namespace
