#pragma once
// Shared pieces of the GUI tests and benchmarks: the toolkit is started once
// per program (RunInsideEventLoop) and the tests run inside its event loop.
#include <functional>
#include <string>
#include <vector>

#include "mainwindow/FrameStart.h"

class OrvelFrame;

namespace qvtest {

// Starts the toolkit and calls run() once from inside its event loop, so
// that dialogs, timers and CallAfter work as in the program; returns what
// run() returned, 1 when the toolkit did not start. Message boxes go to
// standard error instead of waiting for a user.
int RunInsideEventLoop(int& argc, char** argv, std::function<int()> run);

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs);
// Runs the event loop for ms milliseconds.
void PumpFor(int ms);

// A fresh working folder for one test; the process works inside it until the
// object goes away.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_previous;
};

// Writes the last-port file so that the frame connects to portNumber at start.
void WriteLastPortFile(const std::string& dir, int portNumber);
std::vector<unsigned char> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Creates the main window in the current folder and shows it.
// The window as the program starts it, returned once its start-up
// connection attempt has ended.
OrvelFrame* CreateFrame(const FrameStart& start = FrameStart());
// Closes the window as its close box does and waits until it is destroyed.
void CloseFrame(OrvelFrame*& frame);

// The instrument simulator on a pseudo-terminal, started as a child process.
class Simulator {
public:
    // args: options for quarvix-sim besides the link path.
    explicit Simulator(const std::vector<std::string>& args = {});
    ~Simulator();
    bool Running() const { return m_pid > 0; }
    int Pid() const { return m_pid; }
    // Device path of the simulator's terminal (/dev/pts/N).
    const std::string& DevicePath() const { return m_device; }
    // Port number of that device (4000 + N).
    int PortNumber() const;
    // Stops the simulator (SIGTERM) and waits for it.
    void Stop();

private:
    int m_pid = -1;
    std::string m_device;
};

}  // namespace qvtest
