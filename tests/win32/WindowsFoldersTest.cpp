// The program's folders as the real shell answers (under Wine in the
// Windows stage): the roaming profile's Quarvix folder, the user's
// documents, and a portable copy noticed beside the executable and in the
// working folder. The rules themselves are in
// tests/unit/platform/FileFoldersWindowsRulesTest.cpp.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileFolders.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A file made for one test and removed after it.
class MadeFile {
public:
    explicit MadeFile(fs::path path) : m_path(std::move(path)) { std::ofstream(m_path) << "x"; }
    ~MadeFile() {
        std::error_code error;
        fs::remove(m_path, error);
    }
    bool Made() const { return fs::is_regular_file(m_path); }

private:
    fs::path m_path;
};

// The working folder for one test, and back.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : m_before(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(m_before); }

private:
    fs::path m_before;
};

TEST(WindowsFoldersOnTheSystem, SettingsGoBelowTheRoamingProfile) {
    const qv::FolderFacts facts = qv::GatherFolderFacts();
    ASSERT_FALSE(facts.configHome.empty());
    EXPECT_TRUE(qv::IsAbsoluteWindowsPath(facts.configHome)) << facts.configHome;
    EXPECT_TRUE(EndsWith(Lower(facts.configHome), "\\appdata\\roaming")) << facts.configHome;
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    EXPECT_EQ(Lower(facts.configHome), Lower(appData));
    EXPECT_FALSE(facts.startFolderOnly);

    // Run from a folder without the program's files, the folders are the profile's.
    const fs::path scratch = fs::temp_directory_path() / "qv-folders-plain";
    fs::create_directories(scratch);
    WorkingFolder here(scratch);
    const qv::FileFolders f = qv::ChooseFileFolders(qv::GatherFolderFacts(), std::nullopt);
    EXPECT_EQ(f.settings, facts.configHome + "\\Quarvix");
    EXPECT_EQ(f.data, f.settings);
    EXPECT_TRUE(fs::is_directory(fs::u8path(f.documents))) << f.documents;
    EXPECT_TRUE(fs::is_directory(fs::u8path(f.pictures))) << f.pictures;
    EXPECT_NE(Lower(f.documents), Lower(scratch.u8string()));
}

TEST(WindowsFoldersOnTheSystem, TheProgramsFilesInTheWorkingFolderKeepEverythingThere) {
    const fs::path scratch = fs::temp_directory_path() / "qv-folders-portable";
    fs::create_directories(scratch);
    MadeFile cfg(scratch / "Quarvix.cfg");
    ASSERT_TRUE(cfg.Made());
    WorkingFolder here(scratch);
    const qv::FileFolders f = qv::ChooseFileFolders(qv::GatherFolderFacts(), std::nullopt);
    EXPECT_EQ(Lower(f.settings), Lower(fs::current_path().u8string()));
    EXPECT_EQ(f.data, f.settings);
    // The dialogs still start in the profile's folders.
    EXPECT_TRUE(fs::is_directory(fs::u8path(f.documents))) << f.documents;
    EXPECT_NE(Lower(f.documents), Lower(f.settings));
}

TEST(WindowsFoldersOnTheSystem, TheProgramsFilesBesideTheExecutableMakeItPortable) {
    const std::string exeFolder = qv::ExecutableFolder();
    ASSERT_FALSE(exeFolder.empty());
    MadeFile com(fs::u8path(exeFolder) / "Quarvix.com");
    ASSERT_TRUE(com.Made());
    const qv::FileFolders f = qv::ChooseFileFolders(qv::GatherFolderFacts(), std::nullopt);
    EXPECT_EQ(f.settings, exeFolder);
    EXPECT_EQ(f.data, exeFolder);
    EXPECT_TRUE(fs::is_directory(fs::u8path(f.pictures))) << f.pictures;
    EXPECT_NE(Lower(f.pictures), Lower(exeFolder));
}

TEST(WindowsFoldersOnTheSystem, MakeFolderMakesTheProfilesQuarvixFolderWithItsParents) {
    const fs::path root = fs::temp_directory_path() / "qv-folders-make";
    std::error_code error;
    fs::remove_all(root, error);
    const std::string deep = (root / "Roaming" / "Quarvix").u8string();
    EXPECT_TRUE(qv::MakeFolder(deep));
    EXPECT_TRUE(fs::is_directory(fs::u8path(deep)));
    EXPECT_TRUE(qv::MakeFolder(deep));  // already there
    fs::remove_all(root, error);
}

}  // namespace
