// The demo instrument on Linux: quarvix-sim as a child process on a
// pseudo-terminal, its terminal found through the link it makes.
#include "platform/Platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <cstdlib>
#include <thread>
#include <vector>

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

class LinuxDemoInstrument : public DemoInstrument {
public:
    LinuxDemoInstrument(pid_t pid, std::string folder, std::string device)
        : m_pid(pid), m_folder(std::move(folder)), m_device(std::move(device)) {}
    ~LinuxDemoInstrument() override {
        Stop(m_pid);
        // The simulator removes its link; the folder it was in goes here.
        (void)unlink((m_folder + "/tty").c_str());
        (void)rmdir(m_folder.c_str());
    }
    const std::string& DevicePath() const override { return m_device; }
    long ProcessId() const override { return m_pid; }

    // SIGTERM, up to two seconds for the simulator to leave, then SIGKILL.
    static void Stop(pid_t pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    pid_t m_pid;
    std::string m_folder;
    std::string m_device;
};

// A folder passes the execute test too; only a regular file is a program.
bool Executable(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string TemporaryFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && runtime[0] == '/' ? runtime : "/tmp";
    std::string pattern = base + "/quarvix-demo-XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    return pattern;
}

}  // namespace

std::string FindCompanionProgram(const std::string& name, const std::string& exeFolder,
                                 const char* pathValue) {
    if (!exeFolder.empty() && Executable(PathInFolder(exeFolder, name))) return PathInFolder(exeFolder, name);
    const std::string path = pathValue ? pathValue : "";
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find(':', begin);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(begin, end - begin);
        // Only absolute entries: an empty or relative one would mean the
        // working folder, which is no place to pick up a program from.
        if (!folder.empty() && folder[0] == '/' && Executable(PathInFolder(folder, name)))
            return PathInFolder(folder, name);
        begin = end + 1;
    }
    return std::string();
}

std::unique_ptr<DemoInstrument> StartDemoInstrument(std::string& problem) {
    const std::string program = FindCompanionProgram(kSimulatorProgram, ExecutableFolder(), std::getenv("PATH"));
    if (program.empty()) {
        problem = "--demo needs the instrument simulator \"quarvix-sim\", which is neither beside this "
                  "program nor on the search path (PATH)";
        return nullptr;
    }
    const std::string folder = TemporaryFolder();
    if (folder.empty()) {
        problem = "--demo found no folder for the simulator's terminal link";
        return nullptr;
    }
    const std::string link = folder + "/tty";
    const std::string linkOption = "--link=" + link;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The simulator goes with the program, even when the program is
        // killed and cannot stop it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(0);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        const std::string firmware = std::string("--firmware=") + kDemoCalibration.firmware;
        const std::string serial = std::string("--serial=") + kDemoCalibration.serial;
        const std::string address = std::string("--bt-address=") + kDemoCalibration.btAddress;
        std::string zero[2] = {"--ch1-zero=", "--ch2-zero="};
        for (int i = 0; i < 6; ++i) {
            zero[0] += (i ? "," : "") + std::to_string(kDemoCalibration.ch1[i]);
            zero[1] += (i ? "," : "") + std::to_string(kDemoCalibration.ch2[i]);
        }
        const char* argv[] = {program.c_str(), linkOption.c_str(), "--linger=forever", firmware.c_str(),
                              serial.c_str(), address.c_str(), zero[0].c_str(), zero[1].c_str(), nullptr};
        execv(program.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    if (pid < 0) {
        rmdir(folder.c_str());
        problem = "--demo could not start the instrument simulator";
        return nullptr;
    }
    // The link appears once the terminal is ready.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        char buf[256];
        const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = '\0';
            return std::make_unique<LinuxDemoInstrument>(pid, folder, buf);
        }
        int status = 0;
        const bool ended = waitpid(pid, &status, WNOHANG) == pid;
        if (ended || Clock::now() >= deadline) {
            if (!ended) LinuxDemoInstrument::Stop(pid);
            rmdir(folder.c_str());
            problem = "the instrument simulator \"" + program + "\" did not come up";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace qv
