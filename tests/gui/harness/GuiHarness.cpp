/*
 * Runs a task inside one live wxWidgets event loop and gives tests a working folder, a main window
 * and a simulated instrument. RunInsideEventLoop passes the task to HarnessApp, which queues it
 * for the running loop and ends the loop after it. While the task runs it holds up that loop, so
 * waiting code has to pump events itself, as CreateFrame and CloseFrame do through PumpUntil. The
 * current folder belongs to the whole process, so a TempWorkDir has to exist before the frame that
 * is to work in it.
 */
#include "gui/harness/GuiHarness.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <utility>

#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelFrame.h"

namespace {

// Calls its task once the event loop runs, then ends the loop.
class HarnessApp : public wxApp {
public:
    void SetTask(std::function<void()> task) { m_task = std::move(task); }
    bool OnInit() override {
        wxInitAllImageHandlers();
        // Message boxes of the program must not wait for a user.
        wxLog::SetActiveTarget(new wxLogStderr);
        // Tests close their frames one after another; without this the loop would end when the
        // last top-level window goes.
        SetExitOnFrameDelete(false);
        CallAfter([this] {
            if (m_task) m_task();
            ExitMainLoop();
        });
        return true;
    }

private:
    std::function<void()> m_task;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(HarnessApp);

namespace qvtest {

// The result starts at 1, so a toolkit that fails before the task runs reports failure. The task
// may capture locals by reference because wxEntry returns only after the loop has ended.
int RunInsideEventLoop(int& argc, char** argv, std::function<int()> run) {
    int result = 1;
    // The toolkit owns the app and deletes it as it closes.
    auto* app = new HarnessApp;
    app->SetTask([&] { result = run(); });
    wxApp::SetInstance(app);
    wxEntry(argc, argv);
    return result;
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0, and it gets a last test once the time is up.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(2);
    }
    return true;
}

void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

TempWorkDir::TempWorkDir() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) m_previous = cwd;
    char tmpl[] = "/tmp/quarvix-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) throw std::runtime_error("mkdtemp failed");
    m_path = dir;
    if (chdir(m_path.c_str()) != 0) throw std::runtime_error("chdir failed");
}

TempWorkDir::~TempWorkDir() {
    // The process leaves the folder before it is deleted. A failure here or in the removal is
    // passed over.
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0) {
    }
    const std::string cmd = "rm -rf '" + m_path + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

// Stores the number as four bytes, lowest first: 4003 is 0x0FA3 and becomes A3 0F 00 00.
void WriteLastPortFile(const std::string& dir, int portNumber) {
    const unsigned char b[4] = {static_cast<unsigned char>(portNumber & 0xff),
                                static_cast<unsigned char>((portNumber >> 8) & 0xff),
                                static_cast<unsigned char>((portNumber >> 16) & 0xff),
                                static_cast<unsigned char>((portNumber >> 24) & 0xff)};
    WriteFileBytes(dir + "/Quarvix.com", std::vector<unsigned char>(b, b + 4));
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

OrvelFrame* CreateFrame(const FrameStart& start) {
    OrvelFrame* frame = new OrvelFrame(nullptr, -1, start);
    frame->Show();
    PumpFor(50);
    // The start-up connection runs once the window is shown: the tests begin
    // after it, connected or not, as a user would see it.
    PumpUntil([frame] { return !Probe(frame).m_startupIdentification; }, 15000);
    return frame;
}

// Sets the caller's pointer to null, so a second call does nothing. The toolkit destroys the
// window later, from the event loop, so the wait only compares its address with the live windows.
void CloseFrame(OrvelFrame*& frame) {
    if (!frame) return;
    frame->Close(true);
    OrvelFrame* f = frame;
    PumpUntil([f] { return wxTopLevelWindows.Find(f) == nullptr; }, 5000);
    frame = nullptr;
}

Simulator::Simulator(const std::vector<std::string>& args) {
#ifdef QV_SIM_PATH
    char tmpl[] = "/tmp/quarvix-sim-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return;
    const std::string link = std::string(dir) + "/tty";
    std::vector<std::string> argv_s = {QV_SIM_PATH, "--link", link};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : argv_s) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 1);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit ends the child without running the exit handlers or
        // flushing the buffers copied from the test program.
        _exit(127);
    }
    m_pid = pid;
    // The link appears once the terminal is ready.
    for (int i = 0; i < 500; ++i) {
        char buf[256];
        // readlink adds no terminating zero, so one byte is kept free for it. After 500 tries,
        // about five seconds, the device path stays empty and PortNumber gives -1.
        const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = 0;
            m_device = buf;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    (void)args;
#endif
}

Simulator::~Simulator() { Stop(); }

int Simulator::PortNumber() const {
    const std::string prefix = "/dev/pts/";
    if (m_device.compare(0, prefix.size(), prefix) != 0) return -1;
    return 4000 + std::atoi(m_device.c_str() + prefix.size());
}

// Allows about three seconds for a normal end, then kills the process. waitpid also collects the
// ended child so that no zombie stays behind, and the pid of -1 lets the destructor call this
// again after an explicit stop.
void Simulator::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace qvtest
