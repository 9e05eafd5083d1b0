// Settings-file behaviour that rests on POSIX file semantics: permissions,
// the umask, and a rename that replaces a file other readers hold open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include "device/Identification.h"
#include "device/LastPortFile.h"
#include "platform/ReplaceFile.h"
#include "settings/ViewOptions.h"
#include "unit/ScratchFolder.h"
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

// A process number that no process has: a child's, once it has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void Touch(const std::string& path, std::time_t when) {
    std::ofstream(path) << "part";
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A write killed half-way leaves its temporary beside the file; the next
// read of each of the program's own files removes those whose writer is
// gone: the process ended, or its number now belongs to a process started
// after the file was written (this one's, or the first process's). Those
// of a writer that may be at work, and every other name, stay.
TEST(StaleTemporaries, TheNextReadRemovesWhatKilledWritesLeft) {
    qvtest::ScratchFolder dir("qv-stale");
    ASSERT_TRUE(dir.Made());
    const std::string ended = std::to_string(EndedProcess());
    const std::string self = std::to_string(::getpid());
    const std::time_t now = std::time(nullptr);
    const std::time_t longAgo = 1000000000;  // 2001: before any process here began
    const struct {
        const char* file;
        std::function<void(const std::string&)> read;
    } readers[] = {
        {"Quarvix.cfg", [](const std::string& path) { (void)qv::ReadSettingsFile(path); }},
        {"Quarvix.com", [](const std::string& path) { int port = 0; (void)qv::ReadLastPortFile(path, port); }},
        {"AB-CD.cal", [](const std::string& path) { int a[6], b[6]; (void)qv::ReadCalibrationFile(path, a, b); }},
        {"Quarvix.view", [](const std::string& path) { (void)qv::ReadViewOptionsFile(path); }},
    };
    for (const auto& reader : readers) {
        const std::string file = dir.File(reader.file);
        const struct {
            std::string name;
            std::time_t written;
            bool stays;
        } cases[] = {
            {std::string(reader.file) + ".tmp." + ended + ".0", now, false},
            {std::string(reader.file) + ".tmp." + self + ".3", longAgo, false},
            {std::string(reader.file) + ".tmp.1.7", longAgo, false},
            {std::string(reader.file) + ".tmp." + self + ".4", now, true},
            {std::string(reader.file) + ".tmp.1.8", now, true},
            {std::string(reader.file) + ".tmp." + ended, now, true},
            {std::string(reader.file) + ".tmp.x." + ended, now, true},
            {std::string(reader.file) + ".tmp.99999999999999999999.0", now, true},
            {"Other.cfg.tmp." + ended + ".0", now, true},
        };
        for (const auto& c : cases) Touch(dir.File(c.name), c.written);
        const std::string folder = std::string(reader.file) + ".tmp." + ended + ".1";
        ASSERT_TRUE(std::filesystem::create_directory(dir.File(folder)));
        reader.read(file);
        for (const auto& c : cases)
            EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), c.stays) << c.name;
        EXPECT_TRUE(std::filesystem::is_directory(dir.File(folder))) << folder;
        std::vector<std::filesystem::path> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path());
        for (const std::filesystem::path& entry : left) std::filesystem::remove_all(entry);
    }
}

}  // namespace
