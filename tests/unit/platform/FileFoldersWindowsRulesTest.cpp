// Where the program keeps its files on Windows, from a made-up user's
// profile: the shell's folders, a portable copy beside the program or in
// the working folder, a folder named with --dir. Platform-neutral, so the
// rules are checked on every build; the Windows stage runs them under Wine
// too, beside the real shell's answers (tests/win32/WindowsFoldersTest.cpp).
#include "platform/FileFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using qv::WindowsKnownFolder;

// A user's machine as the rules see it.
struct FakeWindows {
    std::map<WindowsKnownFolder, std::string> known = {
        {WindowsKnownFolder::RoamingAppData, "C:\\Users\\ann\\AppData\\Roaming"},
        {WindowsKnownFolder::Documents, "C:\\Users\\ann\\Documents"},
        {WindowsKnownFolder::Pictures, "D:\\Photos"},
        {WindowsKnownFolder::Profile, "C:\\Users\\ann"},
    };
    std::map<std::string, std::string> variables = {
        {"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"},
        {"USERPROFILE", "C:\\Users\\ann"},
    };
    std::set<std::string> files;
    std::set<std::string> folders = {"C:\\Users\\ann", "C:\\Users\\ann\\Documents", "D:\\Photos",
                                     "C:\\Users\\ann\\AppData\\Roaming"};
    std::string working = "C:\\Users\\ann\\Desktop";
    std::string exe = "C:\\Users\\ann\\AppData\\Local\\Programs\\Quarvix";

    qv::WindowsFolderSources Sources() const {
        qv::WindowsFolderSources s;
        s.workingFolder = working;
        s.exeFolder = exe;
        s.knownFolder = [this](WindowsKnownFolder id) {
            const auto it = known.find(id);
            return it == known.end() ? std::string() : it->second;
        };
        s.variable = [this](const char* name) {
            const auto it = variables.find(name);
            return it == variables.end() ? std::string() : it->second;
        };
        s.isFile = [this](const std::string& path) { return files.count(path) > 0; };
        s.isFolder = [this](const std::string& path) { return folders.count(path) > 0; };
        return s;
    }
    qv::FileFolders Choose(const std::optional<std::string>& dir = std::nullopt) const {
        return qv::ChooseFileFolders(qv::WindowsFolderFacts(Sources()), dir);
    }
};

// The program's own files in one folder, the dialogs in the user's.
void ExpectProgramFilesIn(const qv::FileFolders& f, const std::string& folder) {
    EXPECT_EQ(f.settings, folder);
    EXPECT_EQ(f.data, folder);
    EXPECT_EQ(f.documents, "C:\\Users\\ann\\Documents");
    EXPECT_EQ(f.pictures, "D:\\Photos");
}

TEST(WindowsFolders, SettingsAndCalibrationInTheRoamingProfileDialogsInTheUsersFolders) {
    const qv::FileFolders f = FakeWindows().Choose();
    EXPECT_EQ(f.settings, "C:\\Users\\ann\\AppData\\Roaming\\Quarvix");
    EXPECT_EQ(f.data, "C:\\Users\\ann\\AppData\\Roaming\\Quarvix");
    EXPECT_EQ(f.documents, "C:\\Users\\ann\\Documents");
    EXPECT_EQ(f.pictures, "D:\\Photos");
    EXPECT_EQ(qv::PathInFolder(f.settings, "Quarvix.cfg"), "C:\\Users\\ann\\AppData\\Roaming\\Quarvix\\Quarvix.cfg");
}

TEST(WindowsFolders, TheProgramsFilesBesideTheExecutableMakeAPortableCopy) {
    for (const char* name : {"Quarvix.cfg", "Quarvix.com"}) {
        FakeWindows w;
        w.exe = "E:\\Quarvix-1.0.0-windows-x64";
        w.files.insert(w.exe + "\\" + name);
        ExpectProgramFilesIn(w.Choose(), w.exe);
    }
}

TEST(WindowsFolders, TheProgramsFilesInTheWorkingFolderKeepItAsBefore) {
    // A shortcut that starts the program in a folder of its own: that is
    // where its files have always been.
    FakeWindows w;
    w.working = "C:\\Lab\\scope";
    w.files.insert("C:\\Lab\\scope\\Quarvix.cfg");
    ExpectProgramFilesIn(w.Choose(), "C:\\Lab\\scope");
}

TEST(WindowsFolders, BesideTheExecutableWinsOverTheWorkingFolder) {
    FakeWindows w;
    w.working = "C:\\Lab\\scope";
    w.exe = "E:\\Quarvix";
    w.files = {"C:\\Lab\\scope\\Quarvix.cfg", "E:\\Quarvix\\Quarvix.com"};
    ExpectProgramFilesIn(w.Choose(), "E:\\Quarvix");
}

TEST(WindowsFolders, OtherFilesBesideTheExecutableAreNoPortableCopy) {
    FakeWindows w;
    w.files = {w.exe + "\\Quarvix.view", w.exe + "\\Quarvix.exe", w.working + "\\quarvix.cfg.bak"};
    EXPECT_EQ(w.Choose().settings, "C:\\Users\\ann\\AppData\\Roaming\\Quarvix");
}

TEST(WindowsFolders, NamedFolderWinsOverEverything) {
    FakeWindows w;
    w.files.insert(w.exe + "\\Quarvix.cfg");
    w.files.insert(w.working + "\\Quarvix.cfg");
    ExpectProgramFilesIn(w.Choose(std::string("F:\\qv")), "F:\\qv");
}

TEST(WindowsFolders, WithoutTheShellsAnswerTheVariablesServe) {
    FakeWindows w;
    w.known.clear();
    w.variables["APPDATA"] = "C:\\Profiles\\ann\\Roaming";
    const qv::FileFolders f = w.Choose();
    EXPECT_EQ(f.settings, "C:\\Profiles\\ann\\Roaming\\Quarvix");
    EXPECT_EQ(f.data, "C:\\Profiles\\ann\\Roaming\\Quarvix");
    // No documents folder known: the profile folder, as Explorer shows it.
    EXPECT_EQ(f.documents, "C:\\Users\\ann");
    EXPECT_EQ(f.pictures, "C:\\Users\\ann");
}

TEST(WindowsFolders, MissingDocumentsOrPicturesFallBack) {
    FakeWindows w;
    w.folders.erase("D:\\Photos");  // a card reader's drive, not inserted
    qv::FileFolders f = w.Choose();
    EXPECT_EQ(f.documents, "C:\\Users\\ann\\Documents");
    EXPECT_EQ(f.pictures, "C:\\Users\\ann\\Documents");
    w.folders.erase("C:\\Users\\ann\\Documents");
    f = w.Choose();
    EXPECT_EQ(f.documents, "C:\\Users\\ann");
    EXPECT_EQ(f.pictures, "C:\\Users\\ann");
}

TEST(WindowsFolders, NoProfileAtAllKeepsTheWorkingFolder) {
    FakeWindows w;
    w.known.clear();
    w.variables.clear();
    const qv::FileFolders f = w.Choose();
    for (const std::string* folder : {&f.settings, &f.data, &f.documents, &f.pictures})
        EXPECT_EQ(*folder, "C:\\Users\\ann\\Desktop");
}

TEST(WindowsFolders, RelativeOrDriveRelativeAnswersAreIgnored) {
    FakeWindows w;
    w.known.clear();
    for (const char* bad : {"Roaming", "C:Roaming", "\\Users\\ann\\Roaming", ""}) {
        w.variables["APPDATA"] = bad;
        EXPECT_EQ(w.Choose().settings, "C:\\Users\\ann\\Desktop") << bad;
    }
    w.variables["APPDATA"] = "\\\\fs1\\profiles\\ann";
    EXPECT_EQ(w.Choose().settings, "\\\\fs1\\profiles\\ann\\Quarvix");
}

TEST(WindowsFolders, AbsolutePaths) {
    for (const char* yes : {"C:\\", "c:\\x", "C:/x", "\\\\server\\share", "//server/share"})
        EXPECT_TRUE(qv::IsAbsoluteWindowsPath(yes)) << yes;
    for (const char* no : {"", "C:", "C:x", "\\x", "/x", "x\\y", "\\\\\\x", "1:\\x"})
        EXPECT_FALSE(qv::IsAbsoluteWindowsPath(no)) << no;
}

TEST(WindowsFolders, PathInFolderUsesTheFoldersOwnSeparator) {
    EXPECT_EQ(qv::PathInFolder("C:\\Users\\ann", "x.cfg"), "C:\\Users\\ann\\x.cfg");
    EXPECT_EQ(qv::PathInFolder("C:\\", "x.cfg"), "C:\\x.cfg");
    EXPECT_EQ(qv::PathInFolder("C:/Users/ann", "x.cfg"), "C:/Users/ann/x.cfg");
    // A POSIX folder whose name holds a backslash is still a POSIX folder.
    EXPECT_EQ(qv::PathInFolder("/home/ann/a\\b", "x.cfg"), "/home/ann/a\\b/x.cfg");
}

}  // namespace
