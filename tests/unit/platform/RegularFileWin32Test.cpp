// Files that are not files, on Windows: a folder, a device (NUL, a COM port
// name) or a named pipe in place of a file the program reads is refused at
// once, and a plain file reads back byte for byte (no text-mode changes to
// line ends or to the end-of-file byte 26).
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "device/Identification.h"
#include "device/LastPortFile.h"
#include "recording/LogReader.h"
#include "platform/FileAccess.h"
#include "platform/RegularFile.h"
#include "settings/SettingsFile.h"
#include "unit/platform/FileReaders.h"
#include "unit/ScratchFolder.h"

namespace {

constexpr const char* kPipeName = "\\\\.\\pipe\\quarvix-regular-file-test";

// A named pipe with a server end waiting: an open of it as a file would
// connect at once, so only the file-type check keeps it out.
class PipeServer {
public:
    PipeServer() {
        m_handle = CreateNamedPipeA(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES,
                                    512, 512, 0, nullptr);
    }
    ~PipeServer() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    bool Made() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

TEST(RegularFileOnWindows, OnlyADiskFileOpensAndItReadsBackUnchanged) {
    qvtest::ScratchFolder scratch("qv-regular");
    ASSERT_TRUE(scratch.Made());
    const std::string plain = scratch.File("plain.bin");
    const std::string bytes("a\r\nb\n\x1a" "c\0d", 9);
    std::ofstream(plain, std::ios::binary) << bytes;

    const int fd = qv::OpenRegularFileForReading(plain);
    ASSERT_GE(fd, 0);
    std::uint64_t size = 0;
    ASSERT_TRUE(qv::FileSize(fd, size));
    EXPECT_EQ(size, bytes.size());
    char back[32] = {};
    EXPECT_EQ(qv::ReadFromFile(fd, back, sizeof back), static_cast<long>(bytes.size()));
    EXPECT_EQ(std::string(back, bytes.size()), bytes);
    EXPECT_TRUE(qv::CloseFile(fd));

    std::FILE* stream = qv::OpenRegularFileStream(plain);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fread(back, 1, sizeof back, stream), bytes.size());
    std::fclose(stream);

    PipeServer pipe;
    ASSERT_TRUE(pipe.Made());
    ::CreateDirectoryA(scratch.File("folder").c_str(), nullptr);
    struct Case {
        std::string path;
        int error;
    } cases[] = {{scratch.File("missing"), ENOENT}, {scratch.File("folder"), EISDIR}, {"NUL", EINVAL},
                 {kPipeName, EINVAL}, {"", ENOENT}, {std::string("a\0b", 3), ENOENT}};
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(qv::OpenRegularFileForReading(c.path), -1) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

// Each reader, handed a folder, a device or a named pipe, answers "no file"
// within a second.
TEST(RegularFileOnWindows, EveryReaderRefusesAFolderADeviceOrAPipeAtOnce) {
    qvtest::ScratchFolder scratch("qv-readers");
    ASSERT_TRUE(scratch.Made());
    ::CreateDirectoryA(scratch.File("folder").c_str(), nullptr);
    PipeServer pipe;
    ASSERT_TRUE(pipe.Made());
    for (const qvtest::FileReader& r : qvtest::EveryFileReader()) {
        for (const std::string& path : {scratch.File("folder"), std::string("NUL"), std::string(kPipeName)}) {
            auto answer = std::async(std::launch::async, r.read, path);
            ASSERT_EQ(answer.wait_for(std::chrono::seconds(1)), std::future_status::ready)
                << r.name << " waits in the open of " << path;
            EXPECT_FALSE(answer.get()) << r.name << ": " << path;
        }
    }
}

}  // namespace
