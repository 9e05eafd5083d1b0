// Where the program keeps its files: a portable folder, the desktop's
// folders, a folder named on the command line.
#include "platform/FileFolders.h"

#include <gtest/gtest.h>

namespace {

using qv::ChooseFileFolders;
using qv::FileFolders;
using qv::FolderFacts;

// A desktop with every folder known and no program files in the start folder; the tests change
// single facts from here. The German folder names make a hard-coded "Documents" or "Pictures"
// fail.
FolderFacts Desktop() {
    FolderFacts f;
    f.startFolder = "/home/ann/work";
    f.configHome = "/home/ann/.config";
    f.dataHome = "/home/ann/.local/share";
    f.documentsFolder = "/home/ann/Dokumente";
    f.picturesFolder = "/home/ann/Bilder";
    return f;
}

void ExpectAllIn(const FileFolders& f, const std::string& folder) {
    EXPECT_EQ(f.settings, folder);
    EXPECT_EQ(f.data, folder);
    EXPECT_EQ(f.documents, folder);
    EXPECT_EQ(f.pictures, folder);
}

// The program's own files in one folder; its dialogs where the user keeps
// documents and pictures, not among the program's files.
void ExpectProgramFilesIn(const FileFolders& f, const std::string& folder) {
    EXPECT_EQ(f.settings, folder);
    EXPECT_EQ(f.data, folder);
    EXPECT_EQ(f.documents, "/home/ann/Dokumente");
    EXPECT_EQ(f.pictures, "/home/ann/Bilder");
}

// Only settings and data move to the start folder, and no subfolder is added to it.
TEST(FileFolders, StartFolderWithTheProgramsFilesIsAPortableInstall) {
    FolderFacts facts = Desktop();
    facts.startHoldsProgramFiles = true;
    ExpectProgramFilesIn(ChooseFileFolders(facts, std::nullopt), "/home/ann/work");
}

// The subfolder is added to the config and data bases only; documents and pictures are used as
// they are.
TEST(FileFolders, OtherwiseTheDesktopsFoldersWithTheProgramsOwnBelow) {
    const FileFolders f = ChooseFileFolders(Desktop(), std::nullopt);
    EXPECT_EQ(f.settings, "/home/ann/.config/quarvix");
    EXPECT_EQ(f.data, "/home/ann/.local/share/quarvix");
    EXPECT_EQ(f.documents, "/home/ann/Dokumente");
    EXPECT_EQ(f.pictures, "/home/ann/Bilder");
}

// The named folder is taken as given, without a subfolder, whether or not the start folder holds
// program files.
TEST(FileFolders, NamedFolderWinsOverPortableAndDesktop) {
    FolderFacts facts = Desktop();
    ExpectProgramFilesIn(ChooseFileFolders(facts, std::string("/media/stick/qv")), "/media/stick/qv");
    facts.startHoldsProgramFiles = true;
    ExpectProgramFilesIn(ChooseFileFolders(facts, std::string("/media/stick/qv")), "/media/stick/qv");
    // Where the user's folders are unknown, the dialogs start there too.
    facts.documentsFolder = facts.picturesFolder = std::string();
    ExpectAllIn(ChooseFileFolders(facts, std::string("/media/stick/qv")), "/media/stick/qv");
}

TEST(FileFolders, ADialogStartsInTheFolderLastUsedWhileItIsOne) {
    // Stands in for the disk: just these two paths count as folders.
    const auto isFolder = [](const std::string& f) { return f == "/home/ann/scope" || f == "/home/ann/Dokumente"; };
    struct Case { const char* lastUsed; const char* first; };
    const Case cases[] = {
        {"", "/home/ann/Dokumente"},                  // none yet
        {"/home/ann/scope", "/home/ann/scope"},       // still there
        {"/media/stick/gone", "/home/ann/Dokumente"},  // removed, or a stick taken out
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::FirstDialogFolder(c.lastUsed, "/home/ann/Dokumente", isFolder), c.first) << c.lastUsed;
    // Without a way to check, the remembered folder is not used, though the same path was accepted
    // above.
    EXPECT_EQ(qv::FirstDialogFolder("/home/ann/scope", "/home/ann/Dokumente", nullptr), "/home/ann/Dokumente");
}

// The flag outweighs the desktop folders, which are all filled in here, for the dialogs too.
TEST(FileFolders, PlatformWithoutDesktopFoldersKeepsTheWorkingFolder) {
    FolderFacts facts = Desktop();
    facts.startFolderOnly = true;
    ExpectAllIn(ChooseFileFolders(facts, std::nullopt), "/home/ann/work");
}

TEST(FileFolders, UnknownHomeFallsBackToTheStartFolder) {
    // All but the start folder stays empty, so there is no base to put a subfolder under.
    FolderFacts facts;
    facts.startFolder = "/srv/lab";
    ExpectAllIn(ChooseFileFolders(facts, std::nullopt), "/srv/lab");
}

// A value that is unset, empty or relative gives way to the home folder plus the given name. The
// home must be absolute as well, or the result is empty. A home of "/" must not give "//.config".
TEST(FileFolders, BaseFolderFollowsTheVariableOnlyWhenAbsolute) {
    struct Case {
        const char* value;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/cfg", "/home/ann", "/tmp/cfg"},
        {nullptr, "/home/ann", "/home/ann/.config"},
        {"", "/home/ann", "/home/ann/.config"},
        {"relative/cfg", "/home/ann", "/home/ann/.config"},  // invalid: ignored
        {nullptr, "", ""},
        {nullptr, "not/absolute", ""},
        {nullptr, "/", "/.config"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::BaseFolder(c.value, c.home, ".config"), c.expected)
            << (c.value ? c.value : "(unset)") << " home " << c.home;
}

// An empty folder adds no slash, which would turn the bare name into a path at the root.
TEST(FileFolders, PathInFolderJoinsOnceAndLeavesABareNameRelative) {
    EXPECT_EQ(qv::PathInFolder("", "Quarvix.cfg"), "Quarvix.cfg");
    EXPECT_EQ(qv::PathInFolder("/a/b", "Quarvix.cfg"), "/a/b/Quarvix.cfg");
    EXPECT_EQ(qv::PathInFolder("/a/b/", "Quarvix.cfg"), "/a/b/Quarvix.cfg");
    EXPECT_EQ(qv::PathInFolder("/", "x"), "/x");
}

// A backslash separates here too, and a path ending in a slash has an empty file name.
TEST(FileFolders, FileNameOfPathTakesWhatFollowsEitherSlash) {
    EXPECT_EQ(qv::FileNameOfPath("/a/b/run.log"), "run.log");
    EXPECT_EQ(qv::FileNameOfPath("C:\\Users\\ann\\run.csv"), "run.csv");
    EXPECT_EQ(qv::FileNameOfPath("run.log"), "run.log");
    EXPECT_EQ(qv::FileNameOfPath("/a/"), "");
}

TEST(UserDirs, ReadsTheDesktopsFileAndSkipsWhatIsNotAPath) {
    const std::string text =
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n"
        "XDG_PICTURES_DIR=\"/data/pictures\"\n"
        "XDG_MUSIC_DIR=\"Music\"\n"             // relative: not allowed
        "XDG_VIDEOS_DIR=$HOME/Videos\n"          // unquoted: not this format
        "XDG_TEMPLATES_DIR=\"$HOME\"\n"
        "garbage line\n"
        "XDG__DIR=\"/x\"\n"
        "OTHER_DIR=\"/y\"\n";
    // Keys lose their XDG_ and _DIR, so a line with nothing between the two has no name and is
    // dropped. $HOME is replaced and a trailing slash removed: "$HOME/Dokumente/" becomes
    // "/home/ann/Dokumente".
    const auto dirs = qv::ParseUserDirs(text, "/home/ann");
    const std::map<std::string, std::string> expected = {
        {"DESKTOP", "/home/ann/Desktop"},
        {"DOCUMENTS", "/home/ann/Dokumente"},
        {"PICTURES", "/data/pictures"},
        {"TEMPLATES", "/home/ann"},
    };
    // Comparing the whole map also catches an entry that should have been skipped.
    EXPECT_EQ(dirs, expected);
}

// With an empty home, "$HOME/Docs" would turn into "/Docs", so the entry is left out; the absolute
// one stays.
TEST(UserDirs, HomeRelativeEntriesNeedAKnownHome) {
    const auto dirs = qv::ParseUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"/p\"\n", "");
    EXPECT_EQ(dirs.count("DOCUMENTS"), 0u);
    EXPECT_EQ(dirs.at("PICTURES"), "/p");
}

}  // namespace

// The demo's simulator: beside the program first, then on the search path.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/Platform.h"
#include "unit/FifoFixture.h"
#include "unit/ScratchFolder.h"

namespace {

// Gives each test a fresh temporary tree with a program folder and two folders for the search
// path, removed again afterwards.
class CompanionProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qv-companion-XXXXXX";
        // mkdtemp writes the final name into the array, so root is copied from it only after the
        // call.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        for (const char* sub : {"/exe", "/bin1", "/bin2"}) ::mkdir((root + sub).c_str(), 0755);
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    void Put(const std::string& folder, mode_t mode) {
        const std::string path = root + folder + "/quarvix-sim";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its mode is set.
        std::ofstream(path) << "#!/bin/sh\n";
        ::chmod(path.c_str(), mode);
    }
    // The search path is passed in, so a test sets it without changing the environment.
    std::string Find(const std::string& pathValue) {
        return qv::FindCompanionProgram("quarvix-sim", root + "/exe", pathValue.c_str());
    }
    std::string root;
};

// The desktop's list of user folders read at start: a pipe in its place is
// no list, and the start does not wait for a writer.
TEST(UserDirs, APipeInPlaceOfTheListIsNoList) {
    qvtest::ScratchFolder root("qv-xdg");
    ASSERT_TRUE(root.Made());
    qvtest::FifoTree fifos;
    ASSERT_TRUE(fifos.Add(root.File("config/user-dirs.dirs")));
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv; after that, old is only
    // tested for null.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", root.File("config").c_str(), 1);
    qv::FolderFacts facts;
    // Opening a pipe for reading normally blocks until a writer opens it, and none does here.
    const bool prompt = fifos.FinishesPromptly([&] { facts = qv::GatherFolderFacts(); });
    // Put back before the checks, with unset kept apart from empty, because the environment is
    // shared by the whole process.
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(prompt) << "the start waited for a writer of user-dirs.dirs";
    // Shows that the changed variable was really followed.
    EXPECT_EQ(facts.configHome, root.File("config"));
}

TEST_F(CompanionProgram, BesideTheProgramComesFirst) {
    Put("/exe", 0755);
    Put("/bin1", 0755);
    EXPECT_EQ(Find(root + "/bin1"), root + "/exe/quarvix-sim");
}

TEST_F(CompanionProgram, ThenTheFirstExecutableOnThePath) {
    Put("/bin1", 0644);  // not executable: passed over
    Put("/bin2", 0755);
    // The relative entry and the empty one between the colons must be skipped without ending the
    // search.
    EXPECT_EQ(Find("relative:" + root + "/bin1::" + root + "/bin2"), root + "/bin2/quarvix-sim");
}

TEST_F(CompanionProgram, NoneFoundAndRelativeEntriesIgnored) {
    EXPECT_EQ(Find(root + "/bin1"), "");
    // From inside bin1, both "." and the empty entry after the colon would lead to the program put
    // there next.
    ASSERT_EQ(::chdir((root + "/bin1").c_str()), 0);
    Put("/bin1", 0755);
    EXPECT_EQ(Find(".:"), "");  // the working folder is never searched
    // Leaves the folder before TearDown deletes it, as the working folder outlasts this test.
    ASSERT_EQ(::chdir("/"), 0);
}

}  // namespace
