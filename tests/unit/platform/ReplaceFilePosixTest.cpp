// A whole-file replacement aimed at a device or a pipe writes into it as it
// stands: renaming a file over it would put a regular file in its place
// (as root, over /dev/null itself, for every program on the machine).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/ReplaceFile.h"
#include "unit/ScratchFolder.h"

namespace {

bool IsFifo(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(ReplaceFileOnSpecialFiles, APipeWithAReaderIsWrittenIntoAndStaysAPipe) {
    qvtest::ScratchFolder folder("qv-special");
    const std::string pipe = folder.File("out");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char buffer[64];
        for (long n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
        if (fd >= 0) ::close(fd);
    });
    // The writer opens without waiting: let the reader get there first.
    bool written = false;
    for (int i = 0; i < 200 && !written; ++i) {
        written = qv::ReplaceFileContent(pipe, "time_s,ch1_V\n", 13);
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(got, "time_s,ch1_V\n");
    EXPECT_TRUE(IsFifo(pipe)) << "the pipe was replaced by a file";
}

TEST(ReplaceFileOnSpecialFiles, APipeNobodyReadsFailsAtOnceAndStays) {
    qvtest::ScratchFolder folder("qv-special");
    const std::string pipe = folder.File("out");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    qv::FileReplacement file;
    EXPECT_FALSE(file.Open(pipe));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(IsFifo(pipe));
}

TEST(ReplaceFileOnSpecialFiles, ALinkToTheNullDeviceStaysALinkToIt) {
    qvtest::ScratchFolder folder("qv-special");
    const std::string link = folder.File("out.csv");
    ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);
    qv::FileReplacement file;
    ASSERT_TRUE(file.Open(link));
    ASSERT_TRUE(file.Write("x", 1));
    ASSERT_TRUE(file.Finish(false));
    ASSERT_TRUE(qv::CommitReplacements({&file}));
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Nothing was left beside it.
    EXPECT_EQ(qv::RemoveStaleReplacements(link), 0u);
}

}  // namespace
