/*
 * Covers the search for the manual: ManualFolders derives candidate folders from the program's
 * folder, FindManualFolder picks the first that holds the project file, and the message functions
 * report a failure. The list and message cases work on plain strings, while the search cases build
 * real files in a scratch tree.
 */
#include "panel/ManualLocation.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A scratch tree, removed afterwards.
class ManualTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running at the same time out of each
        // other's tree.
        root = fs::temp_directory_path() / ("qv_manual_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // Creates missing parents as well, so a test can name a deep path directly. With asFolder the
    // last component itself becomes a folder instead of a one-byte file.
    std::string Make(const std::string& relative, bool asFolder = false) {
        const fs::path p = root / relative;
        fs::create_directories(asFolder ? p : p.parent_path());
        if (!asFolder) std::ofstream(p) << "x";
        return p.string();
    }
    fs::path root;
};

// The second folder hangs off the parent of the program's folder, so /opt/qv/bin leads to
// /opt/qv/share. A trailing slash must not count as a further level, and an empty program folder
// gives relative paths.
TEST(ManualFolders, BuildFolderFirstThenThePrefixesDocFolder) {
    const struct {
        const char* programDir;
        std::vector<std::string> folders;
    } cases[] = {
        {"/usr/bin", {"/usr/bin/manual", "/usr/share/doc/quarvix/manual"}},
        {"/usr/bin/", {"/usr/bin/manual", "/usr/share/doc/quarvix/manual"}},
        {"/opt/qv/bin", {"/opt/qv/bin/manual", "/opt/qv/share/doc/quarvix/manual"}},
        {"/home/u/quarvix/build", {"/home/u/quarvix/build/manual", "/home/u/quarvix/share/doc/quarvix/manual"}},
        {"", {"manual", "../share/doc/quarvix/manual"}},
    };
    for (const auto& c : cases) {
        // The folders are named with the platform's own separator ('\\' on Windows).
        std::vector<std::string> native;
        for (const std::string& f : c.folders) native.push_back(std::filesystem::path(f).make_preferred().string());
        EXPECT_EQ(qv::ManualFolders(c.programDir), native) << c.programDir;
    }
}

TEST_F(ManualTree, FirstFolderHoldingTheProjectWins) {
    const std::string build = (root / "build/manual").string();
    const std::string installed = (root / "share/doc/quarvix/manual").string();
    const std::vector<std::string> folders = {build, installed};
    EXPECT_EQ(qv::FindManualFolder(folders, qv::kManualProject), "");

    Make("share/doc/quarvix/manual/quarvix.hhp");
    EXPECT_EQ(qv::FindManualFolder(folders, qv::kManualProject), installed);
    // The build folder gets its project last yet wins, because the order of the list decides and
    // not which file came first.
    Make("build/manual/quarvix.hhp");
    EXPECT_EQ(qv::FindManualFolder(folders, qv::kManualProject), build);
}

TEST_F(ManualTree, FolderWithoutTheProjectOrWithAFolderOfThatNameIsPassedOver) {
    Make("a/index.html");                    // pages but no project
    Make("b/quarvix.hhp", /*asFolder=*/true);  // not a file
    Make("c/quarvix.hhp");
    const std::string c = (root / "c").string();
    // Four unusable entries come before the good one: an empty name, a folder without the project,
    // one where the project is a folder, and one that does not exist. None of them may end the
    // search.
    EXPECT_EQ(qv::FindManualFolder({"", (root / "a").string(), (root / "b").string(), (root / "nowhere").string(), c},
                                   qv::kManualProject),
              c);
}

TEST(ManualMessages, MissingNamesEveryFolderLookedIn) {
    const std::string text = qv::ManualMissingMessage({"/usr/bin/manual", "/usr/share/doc/quarvix/manual"});
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("The Quarvix manual was not found.", 0), 0u) << text;
    EXPECT_NE(text.find("\n  /usr/bin/manual\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  /usr/share/doc/quarvix/manual\n"), std::string::npos) << text;
    EXPECT_NE(qv::ManualUnreadableMessage("/x/manual").find("/x/manual cannot be read"), std::string::npos);
}

}  // namespace
