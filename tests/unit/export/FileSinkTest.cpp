// An export's file appears only when it is committed: a failed or abandoned
// export leaves neither a partial file nor a temporary one, and an older file
// of the same name stays as it was.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <iterator>
#include <string>

#include "export/ByteSink.h"
#include "unit/recording/TempFiles.h"

namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int EntryCount(const std::string& dir) {
    int n = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        ::closedir(d);
    }
    return n;
}

TEST(FileSink, CommittedBytesReplaceTheFile) {
    qvtest::TempDir dir;
    const std::string path = dir.File("out.csv");
    std::ofstream(path) << "old";
    {
        qv::FileSink sink;
        ASSERT_TRUE(sink.Open(path));
        ASSERT_TRUE(sink.Write("new ", 4));
        ASSERT_TRUE(sink.Write("text", 4));
        EXPECT_EQ(Content(path), "old");  // untouched until the commit
        ASSERT_TRUE(sink.Commit());
    }
    EXPECT_EQ(Content(path), "new text");
    EXPECT_EQ(EntryCount(dir.Path()), 1);
}

TEST(FileSink, AnUncommittedExportLeavesNothing) {
    qvtest::TempDir dir;
    const std::string kept = dir.File("kept.wav");
    std::ofstream(kept) << "older";
    {
        qv::FileSink fresh, over;
        ASSERT_TRUE(fresh.Open(dir.File("fresh.csv")));
        ASSERT_TRUE(over.Open(kept));
        ASSERT_TRUE(fresh.Write("x", 1));
        ASSERT_TRUE(over.Write("y", 1));
    }
    EXPECT_EQ(EntryCount(dir.Path()), 1);
    EXPECT_EQ(Content(kept), "older");
}

TEST(FileSink, AFolderThatCannotBeWrittenFailsAtOpen) {
    qv::FileSink sink;
    EXPECT_FALSE(sink.Open("/nonexistent-folder/out.csv"));
    EXPECT_FALSE(sink.Write("x", 1));
    EXPECT_FALSE(sink.Commit());
}

}  // namespace
