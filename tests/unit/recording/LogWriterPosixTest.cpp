// A log written onto a disk that fills: the limit is the process's file-size
// limit, which only POSIX systems have.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <numeric>
#include <sys/resource.h>

#include "recording/LogWriter.h"
#include "unit/recording/TempFiles.h"

namespace {

using qvtest::Pattern;

// A disk that fills part way through: the file keeps every byte the system
// took, in order, and the writer reports the failure at the write that hit it.
TEST(LogWriter, DiskFullMidwayKeepsEverythingWrittenBefore) {
    qvtest::TempDir dir;
    const std::string path = dir.File("full.log");
    const rlim_t limit = 10000;  // the "disk" holds this many bytes of the file

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);

    qv::LogWriter w;
    const bool created = w.Create(path);
    const auto data = Pattern(3 * qv::LogWriter::kBufferSize);
    bool allWritten = true;
    std::size_t accepted = 0;
    for (std::size_t at = 0; at < data.size() && allWritten; at += 1024) {
        allWritten = w.Write(data.data() + at, 1024);
        if (allWritten) accepted += 1024;
    }
    const bool closed = w.Close();
    const int error = w.Error();

    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(created);
    EXPECT_FALSE(allWritten);
    EXPECT_FALSE(closed);
    EXPECT_EQ(error, EFBIG);
    EXPECT_LE(accepted, qv::LogWriter::kBufferSize) << "the failure must show at the first write that hit it";
    EXPECT_EQ(w.BytesWritten(), limit);
    const auto kept = qvtest::ReadFile(path);
    ASSERT_EQ(kept.size(), limit);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), data.begin()));
}

}  // namespace
