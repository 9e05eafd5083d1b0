#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "settings/ReplaceFile.h"

namespace {

namespace fs = std::filesystem;
using qv::ReadSettingsFile;
using qv::SettingsRecord;
using qv::WriteSettingsFile;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / qv::kSettingsFileName).string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<unsigned char> Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::vector<unsigned char>& bytes) const {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path m_dir;
    std::string m_path;
};

SettingsRecord Changed() {
    SettingsRecord r;
    r.ch1Colour = {1, 2, 3};
    r.ch2Volts = 4;
    r.timeBase = 14;
    r.triggerSource = 2;
    r.mathOn = true;
    r.cursorChannel = 1;
    return r;
}

TEST_F(SettingsFileTest, WrittenFileIsTheRecordImageAndReadsBack) {
    ASSERT_TRUE(WriteSettingsFile(m_path, Changed()));
    const auto image = qv::EncodeSettingsRecord(Changed());
    EXPECT_EQ(Bytes(m_path), std::vector<unsigned char>(image.begin(), image.end()));
    const auto back = ReadSettingsFile(m_path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Changed());
}

TEST_F(SettingsFileTest, MissingFileGivesNothing) { EXPECT_FALSE(ReadSettingsFile(m_path)); }

TEST_F(SettingsFileTest, ShortFileIsTreatedAsMissing) {
    const auto image = qv::EncodeSettingsRecord(Changed());
    WriteBytes(std::vector<unsigned char>(image.begin(), image.begin() + 223));
    EXPECT_FALSE(ReadSettingsFile(m_path));
    WriteBytes({});
    EXPECT_FALSE(ReadSettingsFile(m_path));
}

TEST_F(SettingsFileTest, LongerFileGivesItsFirstRecord) {
    const auto image = qv::EncodeSettingsRecord(Changed());
    std::vector<unsigned char> bytes(image.begin(), image.end());
    bytes.resize(1000, 0x5A);
    WriteBytes(bytes);
    const auto back = ReadSettingsFile(m_path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Changed());
}

TEST_F(SettingsFileTest, DirectoryInPlaceOfTheFileGivesNothing) {
    fs::create_directory(m_path);
    EXPECT_FALSE(ReadSettingsFile(m_path));
}

TEST_F(SettingsFileTest, RewriteReplacesTheOldContentAndLeavesNoTemporaryFile) {
    ASSERT_TRUE(WriteSettingsFile(m_path, SettingsRecord()));
    ASSERT_TRUE(WriteSettingsFile(m_path, Changed()));
    EXPECT_EQ(*ReadSettingsFile(m_path), Changed());
    EXPECT_EQ(Entries(), std::vector<std::string>{qv::kSettingsFileName});
}

TEST_F(SettingsFileTest, WriteIntoAMissingDirectoryFailsAndCreatesNothing) {
    const std::string path = (m_dir / "gone" / qv::kSettingsFileName).string();
    EXPECT_FALSE(WriteSettingsFile(path, Changed()));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SettingsFileTest, FailedReplaceKeepsTheTargetAndRemovesItsTemporaryFile) {
    // A non-empty directory where the file should be: the rename fails after
    // the temporary file was written.
    fs::create_directory(m_path);
    std::ofstream(m_path + "/keep") << "x";
    EXPECT_FALSE(WriteSettingsFile(m_path, Changed()));
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_TRUE(fs::exists(m_path + "/keep"));
    EXPECT_EQ(Entries(), std::vector<std::string>{qv::kSettingsFileName});
}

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
