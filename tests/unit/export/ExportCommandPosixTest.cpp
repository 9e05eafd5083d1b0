// quarvix-export given a named pipe, which only POSIX systems make this way.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

}  // namespace
