// Why a port would not open, over the real causes: a terminal the user may
// not open, one another process holds, and the services that take serial
// ports by themselves (a fixture /proc stands in for those).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/PortNames.h"
#include "device/PosixSerialPort.h"
#include "device/SerialPorts.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A pseudo-terminal whose far side this test holds; its terminal side is the
// port under test.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        // The terminal side can be opened only after grantpt and unlockpt, in this order.
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        // ptsname returns a buffer that a later call may overwrite, so the path is copied into the
        // string at once.
        m_path = ptsname(m_master);
        m_number = qv::PortNumberFromText(m_path);
        ASSERT_NE(m_number, qv::kInvalidPort) << m_path;
    }
    void TearDown() override {
        // The test for a positive value matters: kill with -1 would signal every process this user
        // may signal. Waiting afterwards reaps the child, so no zombie is left.
        if (m_holder > 0) {
            kill(m_holder, SIGKILL);
            waitpid(m_holder, nullptr, 0);
        }
        close(m_master);
    }

    // Opens the port as the program does, in a child process that first
    // becomes `nobody` when the test runs as root (root may open anything);
    // returns the fault and the message the user would read.
    std::pair<qv::OpenFault, std::string> ProbeAsOrdinaryUser() {
        // The child reports through this pipe: the fault as a number on the first line, then the
        // message. Its exit status is separate: 0 when the open failed as wanted, 1 when the port
        // opened, 3 to 5 when a step of the probe itself failed.
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(out[0]);
            // Root gives up its rights. An ordinary user owns the terminal, so there the
            // permission bits are cleared to shut the owner out too.
            if (geteuid() == 0) {
                // The groups must go before the user id, since after setuid the process may no
                // longer change them. A leftover supplementary group could still grant access to
                // the port.
                if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            } else if (chmod(m_path.c_str(), 0) != 0) {
                _exit(4);
            }
            qv::LinuxSerialPorts ports;
            qv::OpenError error;
            const bool opened = ports.OpenPort(m_number, error) != nullptr;
            const std::string text = std::to_string(static_cast<int>(error.fault)) + "\n" +
                                     ports.ExplainOpenFailure(m_path, m_number, error);
            if (write(out[1], text.data(), text.size()) < 0) _exit(5);
            // _exit leaves without running the exit handlers or flushing the output buffers that
            // the child copied from the test runner.
            _exit(opened ? 1 : 0);
        }
        // The parent's copy of the write end has to be closed, or the read loop below would never
        // see the end of the data.
        close(out[1]);
        std::string all;
        char buffer[512];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        // The pipe is drained before the wait, so the child cannot be stuck on a full pipe while
        // the parent waits for it.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the probe could not run as an ordinary user, or it opened the port";
        const std::size_t line = all.find('\n');
        // Without a line end the child stopped before reporting. None is returned, which fails a
        // caller that expects a real fault.
        if (line == std::string::npos) return {qv::OpenFault::None, all};
        // The split is at the first line end only, so a message of several lines stays whole.
        return {static_cast<qv::OpenFault>(std::atoi(all.substr(0, line).c_str())), all.substr(line + 1)};
    }

    // A child process, named `name`, that opens the port and locks it as a
    // terminal program would, and waits.
    void HoldInChild(const char* name) {
        // The pipe is a handshake: this method returns only after the child has reported its lock,
        // so the caller's open cannot run ahead of it.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        m_holder = fork();
        ASSERT_GE(m_holder, 0);
        if (m_holder == 0) {
            // The kernel keeps at most 15 characters of a process name, and a longer one would be
            // cut and fail an exact comparison. "qv-term-holder" has 14.
            prctl(PR_SET_NAME, name, 0, 0, 0);
            const int fd = open(m_path.c_str(), O_RDWR | O_NOCTTY);
            // LOCK_NB makes a refused lock come back as 'n' at once; a blocking call would leave
            // the parent waiting in its read.
            const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
            if (write(ready[1], &ok, 1) < 0) _exit(2);
            // The descriptor, and with it the lock, stays open until the child is killed. The loop
            // is needed because pause returns after a handled signal.
            for (;;) pause();
        }
        // With this end closed, a child that dies early gives the read an end of file, which fails
        // the assertion and does not hang.
        close(ready[1]);
        char ok = 0;
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        close(ready[0]);
        ASSERT_EQ(ok, 'y');
    }

    int m_master = -1;
    std::string m_path;
    int m_number = qv::kInvalidPort;
    pid_t m_holder = -1;
};

TEST_F(Terminal, PortWithoutPermissionNamesTheGroupAndTheCommand) {
    // The probe runs in a child because root rights given up with setuid cannot be regained for
    // the tests that follow.
    const auto [fault, text] = ProbeAsOrdinaryUser();
    EXPECT_EQ(fault, qv::OpenFault::NoPermission);
    EXPECT_TRUE(Contains(text, "You may not use " + m_path)) << text;
    // A terminal's own group lets no one in: the serial ports' group is named.
    EXPECT_TRUE(Contains(text, "\"dialout\" group")) << text;
    EXPECT_TRUE(Contains(text, "sudo usermod -aG dialout $USER")) << text;
    EXPECT_TRUE(Contains(text, "log out and log in again")) << text;
}

TEST_F(Terminal, PortHeldByAnotherProcessNamesIt) {
    HoldInChild("qv-term-holder");
    qv::LinuxSerialPorts ports;
    qv::OpenError error;
    EXPECT_EQ(ports.OpenPort(m_number, error), nullptr);
    EXPECT_EQ(error.fault, qv::OpenFault::Busy);

    // This process has the pseudo-terminal's far side open, but through another device node, so
    // the child must be the only holder found.
    const std::vector<qv::PortHolder> holders = qv::FindPortHolders(m_path);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, m_holder);
    EXPECT_EQ(holders[0].program, "qv-term-holder");

    const std::string text = ports.ExplainOpenFailure(m_path, m_number, error);
    EXPECT_EQ(text, "qv-term-holder (process " + std::to_string(m_holder) + ") is using " + m_path +
                        ". Close it, then press Connect again.");
    // Once it lets go the port opens.
    kill(m_holder, SIGKILL);
    // Waiting for the child's end makes sure its descriptors are closed and the lock is gone
    // before the next open.
    waitpid(m_holder, nullptr, 0);
    // Tells TearDown that there is no child left; the old process id might by then belong to
    // another process.
    m_holder = -1;
    EXPECT_NE(ports.OpenPort(m_number, error), nullptr);
    // The same error object still held Busy from the first attempt, so a successful open has to
    // reset it.
    EXPECT_EQ(error.fault, qv::OpenFault::None);
}

// A fixture /proc: processes with their command names and open files.
class FakeProc : public Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/qv_proc_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_proc = dir;
    }
    void TearDown() override {
        (void)std::system(("rm -rf '" + m_proc + "'").c_str());
        Terminal::TearDown();
    }
    // Builds the two things the search reads for a process: its name in comm, ended by a newline
    // as in the real /proc, and a link in fd to the open file. Without openFile the fd folder
    // stays empty, so the process is known by name only.
    void Process(int pid, const char* comm, const std::string& openFile = std::string()) {
        const std::string folder = m_proc + "/" + std::to_string(pid);
        ASSERT_EQ(std::system(("mkdir -p '" + folder + "/fd'").c_str()), 0);
        std::ofstream(folder + "/comm") << comm << "\n";
        if (!openFile.empty()) {
            ASSERT_EQ(symlink(openFile.c_str(), (folder + "/fd/7").c_str()), 0);
        }
    }
    std::string Explain(const std::string& path, qv::OpenFault fault) {
        // The system error number stays 0, so the wording rests on the fault and on what is found
        // under m_proc.
        const qv::OpenError error{fault, 0};
        return qv::ExplainOpenFailure(path, path, error, qv::GatherOpenFacts(path, error, m_proc));
    }
    std::string m_proc;
};

TEST_F(FakeProc, ServicesThatTakePortsAreNamedAsSuch) {
    Process(12, "bash");
    Process(345, "ModemManager", m_path);
    std::string text = Explain(m_path, qv::OpenFault::Busy);
    EXPECT_TRUE(Contains(text, "ModemManager (the modem service")) << text;
    EXPECT_TRUE(Contains(text, "has taken " + m_path)) << text;
    EXPECT_TRUE(Contains(text, "sudo systemctl stop ModemManager")) << text;
    EXPECT_TRUE(Contains(text, "ID_MM_DEVICE_IGNORE")) << text;

    // The first service must disappear before the second is added, or two holders would be found
    // and the text might still name the old one.
    ASSERT_EQ(std::system(("rm -rf '" + m_proc + "/345'").c_str()), 0);
    Process(346, "brltty", m_path);
    text = Explain(m_path, qv::OpenFault::Busy);
    EXPECT_TRUE(Contains(text, "brltty (the braille display service")) << text;
    EXPECT_TRUE(Contains(text, "sudo apt remove brltty")) << text;
}

TEST_F(FakeProc, TheLocksHolderIsNamedBeforeOthersThatHaveThePortOpen) {
    struct stat st {};
    // The lock table names a file by the device holding its node, in hexadecimal, and by its inode
    // in decimal. That is st_dev, not st_rdev: major 0, minor 26 and inode 10 give "00:1a:10".
    ASSERT_EQ(stat(m_path.c_str(), &st), 0);
    char entry[128];
    std::snprintf(entry, sizeof entry, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    Process(12, "quarvix-sim", m_path);  // has it open, holds nothing
    Process(20, "picocom");              // its files hidden from this user
    // The first line locks another file. The arrow in the second marks process 12 as waiting for
    // the lock. Only the third is a lock held on the port, by process 20.
    std::ofstream(m_proc + "/locks") << "1: FLOCK  ADVISORY  WRITE 31 00:06:86 0 EOF\n"
                                     << "2: -> FLOCK  ADVISORY  WRITE 12 " << entry << " 0 EOF\n"
                                     << "3: FLOCK  ADVISORY  WRITE 20 " << entry << " 0 EOF\n";
    const std::vector<qv::PortHolder> holders = qv::FindPortHolders(m_path, m_proc);
    // Process 20 shows no open files and is found through its lock alone, yet it comes before
    // process 12, which has the lower number and a visible link.
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].pid, 20);
    EXPECT_EQ(holders[0].program, "picocom");
    EXPECT_EQ(holders[1].program, "quarvix-sim");
    EXPECT_TRUE(Contains(Explain(m_path, qv::OpenFault::Busy), "picocom (process 20) is using " + m_path));
}

TEST_F(FakeProc, BusyPortWithoutVisibleHolderSaysHowToFindIt) {
    Process(12, "bash");
    Process(13, "minicom", "/dev/null");  // open, but another file
    std::string text = Explain(m_path, qv::OpenFault::Busy);
    EXPECT_TRUE(Contains(text, m_path + " is in use by another program")) << text;
    EXPECT_TRUE(Contains(text, "fuser -v " + m_path)) << text;
    EXPECT_FALSE(Contains(text, "minicom")) << text;
    EXPECT_FALSE(Contains(text, "ModemManager")) << text;
    // A running ModemManager (whose files a user cannot see) is suspected.
    Process(400, "ModemManager");
    text = Explain(m_path, qv::OpenFault::Busy);
    EXPECT_TRUE(Contains(text, "ModemManager is running and may be the one")) << text;
}

TEST_F(FakeProc, MissingAdapterMentionsBrlttyWhenItRuns) {
    std::string text = Explain("/dev/ttyUSB0", qv::OpenFault::Missing);
    EXPECT_EQ(text, "There is no /dev/ttyUSB0. Check that the instrument is plugged in and switched on.");
    // An rfcomm node appears when it is bound, so its advice differs from that for a plugged
    // adapter.
    text = Explain("/dev/rfcomm0", qv::OpenFault::Missing);
    EXPECT_TRUE(Contains(text, "bound (rfcomm bind)")) << text;
    Process(50, "brltty");
    text = Explain("/dev/ttyUSB0", qv::OpenFault::Missing);
    EXPECT_TRUE(Contains(text, "brltty is running")) << text;
}

TEST(PortOpenFailure, EachCauseOfARealOpenIsToldApart) {
    struct Case {
        const char* path;
        qv::OpenFault fault;
    } cases[] = {
        {"/dev/null", qv::OpenFault::NotSerial},
        {"/dev/pts/999999", qv::OpenFault::Missing},
        {"/nonexistent/ttyUSB0", qv::OpenFault::Missing},
        {"", qv::OpenFault::Missing},
    };
    // /dev/null exists but is no terminal, while the other paths cannot be found. An empty path
    // counts as Missing at this level; NoName comes from LinuxSerialPorts when it is given an
    // invalid port number.
    for (const Case& c : cases) {
        qv::OpenError error;
        EXPECT_EQ(qv::PosixSerialPort::Open(c.path, 100, &error), nullptr) << c.path;
        EXPECT_EQ(error.fault, c.fault) << c.path;
    }
    EXPECT_EQ(qv::ExplainOpenFailure("/dev/null", "/dev/null", {qv::OpenFault::NotSerial, ENOTTY}, {}),
              "/dev/null is not a serial port.");
}

TEST(PortOpenFailure, TextsThatNameNoPortSaySoAndHowToNameOne) {
    qv::LinuxSerialPorts ports;
    qv::OpenError error;
    EXPECT_EQ(ports.OpenPort(qv::kInvalidPort, error), nullptr);
    EXPECT_EQ(error.fault, qv::OpenFault::NoName);
    // Typed text is quoted back to the user. Empty text has nothing to quote and gets a message of
    // its own.
    EXPECT_EQ(ports.ExplainOpenFailure("my scope", qv::kInvalidPort, error),
              "\"my scope\" is not a serial port name. Pick a port from the list, or type one such as /dev/ttyUSB0 or COM1.");
    EXPECT_EQ(ports.ExplainOpenFailure("", qv::kInvalidPort, error),
              "No port is chosen. Pick one from the list, or type one such as /dev/ttyUSB0.");
    // A typed control character does not reach the message.
    EXPECT_FALSE(Contains(ports.ExplainOpenFailure("a\x1b[2Jb", qv::kInvalidPort, error), "\x1b"));
}

}  // namespace
