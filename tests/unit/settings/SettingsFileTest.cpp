/*
 * Checks that a settings record written to disk is byte for byte its encoded image and reads back
 * equal, and that a file which is missing, too short or really a directory reads as nothing. The
 * write tests look at the folder as well as the result: a write, whether it succeeds or fails,
 * must leave no temporary file behind. The fixture supplies the folder, the path and the raw byte
 * access that lets a test plant content the writer would not produce.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    // The first 223 bytes are not a whole record, so the reader must give nothing instead of a
    // partly filled one.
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
    // On Linux a directory can be opened for reading and only the read itself fails, so a
    // successful open proves nothing.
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
    // The folder "gone" is never made, and the empty listing below shows that the writer does not
    // create it either.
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
    // The listing covers the top level only, so the directory's own name is all that may remain
    // once the temporary is removed.
    EXPECT_EQ(Entries(), std::vector<std::string>{qv::kSettingsFileName});
}

}  // namespace
