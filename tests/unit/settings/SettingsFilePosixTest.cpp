// Settings-file behaviour that rests on POSIX file semantics: permissions,
// the umask, and a rename that replaces a file other readers hold open.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ReplaceFile.h"
#include "unit/settings/SettingsFileFixture.h"

namespace {

using qv::ReadSettingsFile;
using qv::SettingsRecord;
using qv::WriteSettingsFile;
using qvtest::Changed;
using qvtest::SettingsFileTest;
namespace fs = std::filesystem;

TEST_F(SettingsFileTest, UnwritableDirectoryFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    ASSERT_TRUE(WriteSettingsFile(m_path, SettingsRecord()));
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteSettingsFile(m_path, Changed()));
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_EQ(*ReadSettingsFile(m_path), SettingsRecord());
}

// A reader running beside a writer sees one whole record or the other, never
// a cut or mixed file.
TEST_F(SettingsFileTest, ReaderNeverSeesAHalfWrittenFile) {
    const auto a = qv::EncodeSettingsRecord(SettingsRecord());
    const auto b = qv::EncodeSettingsRecord(Changed());
    ASSERT_TRUE(qv::ReplaceFileContent(m_path, a.data(), a.size()));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 300; ++i) {
            const auto& image = (i % 2) ? a : b;
            EXPECT_TRUE(qv::ReplaceFileContent(m_path, image.data(), image.size()));
        }
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done || reads == 0) {
        const auto bytes = Bytes(m_path);
        ++reads;
        const bool whole = bytes == std::vector<unsigned char>(a.begin(), a.end()) ||
                           bytes == std::vector<unsigned char>(b.begin(), b.end());
        if (!whole) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
}

TEST_F(SettingsFileTest, ReplacedFileGetsTheUsualModeForNewFiles) {
    const mode_t old = ::umask(022);
    ASSERT_TRUE(WriteSettingsFile(m_path, SettingsRecord()));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
