// quarvix-export given a named pipe, which only POSIX systems make this way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "export/ExportCommand.h"
#include "unit/recording/TempFiles.h"

namespace {

TEST(ExportCommandPosix, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    qvtest::TempDir dir;
    const std::string fifo = dir.File("pipe.log");
    const std::string csv = dir.File("out.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const char* argv[] = {"quarvix-export", fifo.c_str(), "--csv", csv.c_str()};
    std::ostringstream out, err;
    EXPECT_EQ(qv::RunExportCommand(4, argv, "9.8.7", out, err), qv::kExportExitFailed);
    EXPECT_NE(err.str().find("cannot be opened"), std::string::npos) << err.str();
    // Nothing written beside the pipe.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// Links name the files they lead to: an output through a symbolic or a hard
// link to the log, or the log named through a link while an output names it
// plainly, would replace the log by the export.
TEST(ExportCommandPosix, AnOutputLinkedToTheLogIsRefused) {
    qvtest::TempDir dir;
    const std::string log = dir.File("in.log");
    const std::string source = std::string(QV_TEST_DATA) + "/export/fixture.log";
    const std::vector<std::uint8_t> bytes = qvtest::ReadFile(source);
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(qvtest::WriteFile(log, bytes));
    ASSERT_EQ(::symlink(log.c_str(), dir.File("soft.log").c_str()), 0);
    ASSERT_EQ(::symlink("in.log", dir.File("relative.log").c_str()), 0);
    ASSERT_EQ(::link(log.c_str(), dir.File("hard.log").c_str()), 0);
    const struct {
        std::string input, output;
    } cases[] = {
        {log, dir.File("soft.log")},
        {log, dir.File("relative.log")},
        {log, dir.File("hard.log")},
        {dir.File("soft.log"), log},
        {dir.File("hard.log"), dir.File("soft.log")},
    };
    for (const auto& c : cases) {
        const char* argv[] = {"quarvix-export", c.input.c_str(), "--csv", c.output.c_str()};
        std::ostringstream out, err;
        EXPECT_EQ(qv::RunExportCommand(4, argv, "9.8.7", out, err), qv::kExportExitUsage) << c.input << " " << c.output;
        EXPECT_NE(err.str().find("may not be the log itself"), std::string::npos) << err.str();
        EXPECT_TRUE(qvtest::ReadFile(log) == bytes) << c.input << " " << c.output << ": the log was replaced";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 4);
}

}  // namespace
