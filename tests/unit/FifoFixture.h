#pragma once
// Named pipes where a reader expects files, for the POSIX tests. A reader
// that opens a FIFO with a plain open waits for a writer for ever; such a
// test must fail, not hang the suite: FinishesPromptly runs the readers on a
// thread and, past its limit, opens the pipes for writing until the readers
// are through, so a blocked reader gets an empty file and the test goes on
// to report the wait.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace qvtest {

class FifoTree {
public:
    // A FIFO at path, with any missing folders above it; false on failure.
    bool Add(const std::string& path) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (::mkfifo(path.c_str(), 0600) != 0) return false;
        m_fifos.push_back(path);
        return true;
    }

    const std::vector<std::string>& Fifos() const { return m_fifos; }

    // True when work returned within limit. Otherwise false, once the
    // readers it blocks have been let through.
    bool FinishesPromptly(const std::function<void()>& work,
                          std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) const {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const bool prompt = done;
        while (!done) {
            // A non-blocking open for writing succeeds only while a reader
            // waits in its open; closing it at once gives that reader EOF.
            for (const std::string& fifo : m_fifos) {
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worker.join();
        return prompt;
    }

private:
    std::vector<std::string> m_fifos;
};

}  // namespace qvtest
