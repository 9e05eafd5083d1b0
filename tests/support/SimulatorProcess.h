#pragma once
// The instrument simulator (quarvix-sim) as a child process, for tests that
// need no toolkit: it is started with the given options, and the path of its
// terminal is the first line it prints. POSIX only.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class SimulatorProcess {
public:
    SimulatorProcess(const std::string& program, const std::vector<std::string>& options) {
        // Everything the child needs is made before the fork: a test process
        // may have other threads, and after a fork only exec is safe.
        std::vector<std::string> args{program};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        if (m_pid < 0) {
            close(out[0]);
            return;
        }
        // Kept open until the end: a simulator writing to a closed pipe
        // would die of it.
        m_out = out[0];
        pollfd p{m_out, POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 5000) > 0 && read(m_out, &c, 1) == 1 && c != '\n') m_terminal += c;
    }
    ~SimulatorProcess() {
        Stop();
        if (m_out >= 0) close(m_out);
    }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool Running() const { return m_pid > 0; }
    // The terminal's device path (/dev/pts/N); empty when it never said.
    const std::string& Terminal() const { return m_terminal; }

    // As a user ends it (it exits at once on SIGTERM).
    void Stop() { End(SIGTERM); }
    // As an instrument pulled out: no goodbye, its terminal simply goes.
    void Kill() { End(SIGKILL); }
    // True once the simulator has exited by itself (after a cut), waiting
    // up to timeoutMs for it.
    bool Exited(int timeoutMs) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) m_pid = -1;
            else if (std::chrono::steady_clock::now() >= limit) return false;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    void End(int signal) {
        if (m_pid <= 0) return;
        kill(m_pid, signal);
        if (!Exited(3000)) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_terminal;
};

}  // namespace qvtest
