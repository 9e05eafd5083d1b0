// Files that are not files: every reader of the program refuses a named
// pipe or a directory in place of its file at once (a pipe used to hold the
// open for ever, with no window and SIGTERM ignored), and the whole-file
// writers replace a symbolic link instead of writing through it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>

#include "device/Identification.h"
#include "device/LastPortFile.h"
#include "panel/ZeroCalibration.h"
#include "recording/LogReader.h"
#include "platform/RegularFile.h"
#include "settings/SettingsFile.h"
#include "unit/platform/FileReaders.h"

namespace {

class FileKinds : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quarvix-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string File(const char* name) const { return dir + "/" + name; }
    std::string Fifo(const char* name) const {
        const std::string path = File(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    std::string Directory(const char* name) const {
        const std::string path = File(name);
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
        return path;
    }
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string dir;
};

TEST_F(FileKinds, OnlyARegularFileOpensAndItsDescriptorBlocksAsUsual) {
    const std::string plain = File("plain");
    Write(plain, "x");
    const int fd = qv::OpenRegularFileForReading(plain);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);

    struct Case {
        std::string path;
        int error;
    } cases[] = {{File("missing"), ENOENT}, {Directory("folder"), EISDIR}, {Fifo("pipe"), EINVAL},
                 {"/dev/null", EINVAL}, {"", ENOENT}};
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(qv::OpenRegularFileForReading(c.path), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
    EXPECT_EQ(qv::OpenRegularFileStream(File("pipe")), nullptr);
    EXPECT_EQ(qv::FileOpenFailureText(EINVAL), "not a regular file");
}

// Each reader, handed a named pipe or a directory, answers "no file" within
// a second. Should one wait in the open, a writer releases it and the case
// fails instead of hanging.
TEST_F(FileKinds, EveryReaderRefusesAPipeOrAFolderAtOnce) {
    int n = 0;
    for (const qvtest::FileReader& r : qvtest::EveryFileReader()) {
        const std::string name = "pipe" + std::to_string(n++);
        for (const std::string& path : {Fifo(name.c_str()), Directory((name + ".d").c_str())}) {
            auto answer = std::async(std::launch::async, r.read, path);
            if (answer.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
                const int writer = ::open(path.c_str(), O_WRONLY);
                if (writer >= 0) ::close(writer);
                ADD_FAILURE() << r.name << " waits in the open of " << path;
            }
            EXPECT_FALSE(answer.get()) << r.name << ": " << path;
        }
    }
}

// "Quarvix.com" and the calibration files are replaced as "Quarvix.cfg" is:
// a symbolic link in their place becomes the file, its target untouched.
TEST_F(FileKinds, WholeFileWritersReplaceASymbolicLinkAndLeaveItsTarget) {
    struct Writer {
        const char* name;
        std::function<bool(const std::string&)> write;
    } writers[] = {
        {"Quarvix.com", [](const std::string& p) { return qv::WriteLastPortFile(p, 4005, {4005, 4006}); }},
        {"A-B.cal",
         [this](const std::string& p) {
             const int a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {-1, -2, -3, -4, -5, -6};
             return qv::WriteCalibrationFile(dir, p, a, b);
         }},
        {"Quarvix.cfg", [](const std::string& p) { return qv::WriteSettingsFile(p, qv::SettingsRecord{}); }},
    };
    for (const Writer& w : writers) {
        const std::string target = File((std::string(w.name) + ".target").c_str());
        Write(target, "keep");
        const std::string link = File(w.name);
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        // The calibration writer takes a bare name in its folder.
        const std::string given = std::string(w.name) == "A-B.cal" ? w.name : link;
        EXPECT_TRUE(w.write(given)) << w.name;
        EXPECT_EQ(Content(target), "keep") << w.name;
        struct stat st {};
        ASSERT_EQ(::lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << w.name << " is still a link";
        EXPECT_GT(st.st_size, 0) << w.name;
    }
}

}  // namespace
