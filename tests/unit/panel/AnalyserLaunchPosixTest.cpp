/*
 * Takes one scratch folder through the states that decide whether AnalyserCommand returns a full
 * path or just the bare program name. Each step changes what the step before left on disk, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "panel/AnalyserLaunch.h"

namespace {

TEST(AnalyserLaunch, ProgramBesideTheRunningOneComesFirstElseTheBareName) {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array.
    char name[] = "/tmp/qv_launch_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string dir = name;
    const std::string program = dir + "/Quarvix_Data_Analizer";

    EXPECT_EQ(qv::AnalyserCommand(dir, qv::kAnalyserProgram), "Quarvix_Data_Analizer");  // none there
    std::ofstream(program) << "#!/bin/sh\n";
    EXPECT_EQ(qv::AnalyserCommand(dir, qv::kAnalyserProgram), "Quarvix_Data_Analizer");  // not executable
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    EXPECT_EQ(qv::AnalyserCommand(dir, qv::kAnalyserProgram), program);
    EXPECT_EQ(qv::AnalyserCommand("", qv::kAnalyserProgram), "Quarvix_Data_Analizer");
    ::unlink(program.c_str());
    // A folder with mode 0755 has its execute bits set, so permission alone must not be enough for
    // a match.
    ASSERT_EQ(::mkdir(program.c_str(), 0755), 0);  // a folder of that name
    EXPECT_EQ(qv::AnalyserCommand(dir, qv::kAnalyserProgram), "Quarvix_Data_Analizer");
    ::rmdir(program.c_str());
    ::rmdir(dir.c_str());
}

}  // namespace
