// The built simulator over a real pseudo-terminal: the line, its life
// across opens and closes, signals, the cut and the traffic record.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "instrument/SimProtocol.h"
#include "TrafficRecord.h"

#ifdef QV_SIM_PATH

using namespace qv::sim;
using Bytes = std::vector<std::uint8_t>;

namespace {

std::string TempDir() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qvsim-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

// In a child of a root process: become user nobody for good.
bool BecomeNobody() {
    if (geteuid() != 0) return true;
    // The order matters: once the user id is given up, the process may no longer change its groups
    // or group id. Real, effective and saved ids are all set, so there is no way back to root.
    return setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
           setresuid(65534, 65534, 65534) == 0;
}

// One simulator process, started with extra options, its terminal path
// read from the first line of its output.
class Sim {
public:
    // `asNobody`: when run as root, the simulator runs as user nobody, so
    // that what only root may do does not hide a fault.
    explicit Sim(std::vector<std::string> args, bool asNobody = false) {
        int out[2];
        // On failure the terminal path stays empty, which is what the tests assert on before they
        // use the object.
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            // Exit status 126 stands for a failed change of user, 127 below for a failed exec.
            if (asNobody && !BecomeNobody()) _exit(126);
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            static std::string path = QV_SIM_PATH;
            argv.push_back(path.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        // The parent must drop its copy of the write end. Otherwise a simulator that dies early
        // would give no end of file, and the read below would sit out its full time-out.
        close(out[1]);
        m_out = out[0];
        std::string line;
        char c;
        // The five seconds apply to each byte, not to the whole line. On a time-out or end of
        // file, whatever was read so far becomes the path.
        pollfd p{m_out, POLLIN, 0};
        while (poll(&p, 1, 5000) > 0 && read(m_out, &c, 1) == 1 && c != '\n') line += c;
        terminal = line;
    }
    ~Sim() {
        // A process that WaitExit has already collected must not be signalled again, since its id
        // may by then belong to another process.
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }
    // Exit status once the process ends within `seconds`, or -1.
    int WaitExit(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                // Death by a signal is reported as 128 plus its number, so an unhandled SIGTERM
                // gives 143. A test that expects 0 therefore proves an orderly exit.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    // Check that terminal is not empty before calling this: with m_pid still -1, kill would
    // address every process the caller may signal.
    void Signal(int sig) { kill(m_pid, sig); }

    std::string terminal;

private:
    pid_t m_pid = -1;
    int m_out = -1;
    bool m_reaped = false;
};

// O_NOCTTY keeps the line from becoming the test's controlling terminal. Raw mode matters because
// a cooked terminal can hold bytes back until a line end, turn CR into LF, and echo the
// simulator's replies back to it as input. Returns -1 if the open fails.
int OpenLine(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// A failed ASSERT here returns from Write only; the calling test is marked failed but runs on.
void Write(int fd, const std::string& s) {
    for (char c : s) ASSERT_EQ(write(fd, &c, 1), 1);  // one byte per call, as the program does
}

// Reads until `quiet` seconds pass without a byte, or the line hangs up.
Bytes ReadUntilQuiet(int fd, double quiet, bool* hungUp = nullptr) {
    Bytes out;
    if (hungUp) *hungUp = false;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The wait starts anew after each chunk, so this does not return while a stream keeps
        // running. Stop the stream first.
        const int r = poll(&p, 1, static_cast<int>(quiet * 1000));
        if (r <= 0) return out;
        std::uint8_t buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        // End of file and a read error both count as a hang-up.
        if (n <= 0) {
            if (hungUp) *hungUp = true;
            return out;
        }
        out.insert(out.end(), buf, buf + n);
    }
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The record is read anew on each call, so this can be polled while the simulator is still
// writing.
bool HasLineEvent(const std::string& record, const std::string& what) {
    for (const auto& e : ReadTrafficRecord(record))
        if (e.tag == "line" && e.text == what) return true;
    return false;
}

bool WaitFor(const std::function<bool()>& cond, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check catches a condition that came true during the final sleep.
    return cond();
}

}  // namespace

TEST(SimPty, AnswersThroughItsLinkAndRemovesTheLinkOnSigterm) {
    const std::string dir = TempDir();
    const std::string link = dir + "/ttyQV";
    Sim sim({"--link=" + link, "--serial=ZX81ABC"});
    ASSERT_FALSE(sim.terminal.empty());
    // readlink adds no terminating zero. The zeroed array and the size less one supply it.
    char target[256] = {};
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(sim.terminal, target);

    const int fd = OpenLine(link);
    ASSERT_GE(fd, 0);
    Write(fd, "WHO\r\n");
    EXPECT_EQ(Text(ReadUntilQuiet(fd, 0.5)), "Quarvix 2.01 DSO\r\n");
    Write(fd, "SER\r\n");
    EXPECT_EQ(Text(ReadUntilQuiet(fd, 0.5)), "ZX81ABC\r\n");

    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.WaitExit(5.0), 0);
    struct stat st {};
    // lstat looks at the link itself. stat would follow it and also fail on a link left dangling,
    // hiding the fault.
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "link left behind";
    close(fd);
}

TEST(SimPty, SurvivesTheProgramClosingAndReopeningTheLine) {
    const std::string dir = TempDir();
    const std::string record = dir + "/traffic.txt";
    Sim sim({"--record=" + record, "--linger=forever"});
    ASSERT_FALSE(sim.terminal.empty());
    for (int round = 0; round < 3; ++round) {
        const int fd = OpenLine(sim.terminal);
        ASSERT_GE(fd, 0) << round;
        Write(fd, "SET1111400B006D\r\n");
        EXPECT_EQ(Text(ReadUntilQuiet(fd, 0.5)), "OK\r\n") << round;
        // Close in the middle of a block: the rest must not greet the next open.
        Write(fd, "CAP\r\n");
        // At 11520 bytes a second, the rate in the pacer tests, 60 ms leaves room for about 690
        // bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        close(fd);
        ASSERT_TRUE(WaitFor([&] { return HasLineEvent(record, "closed"); }, 3.0));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const int fd = OpenLine(sim.terminal);
    ASSERT_GE(fd, 0);
    // Nothing has been sent on this open yet, so any byte here would belong to an earlier one.
    EXPECT_TRUE(ReadUntilQuiet(fd, 0.3).empty()) << "stale bytes after a reopen";
    Write(fd, "WHO\r\n");
    EXPECT_EQ(Text(ReadUntilQuiet(fd, 0.5)), "Quarvix 2.01 DSO\r\n");
    close(fd);
    sim.Signal(SIGINT);
    EXPECT_EQ(sim.WaitExit(5.0), 0);
}

TEST(SimPty, ExclusiveUseOfOneOpenDoesNotBarTheNext) {
    // A program that takes the port for itself (TIOCEXCL) and closes it must
    // be able to open it again; the flag would otherwise outlive its close.
    // Root passes that check anyway, so both sides run as nobody.
    Sim sim({"--linger=forever"}, true);
    ASSERT_FALSE(sim.terminal.empty());
    // Becoming nobody cannot be undone, so it happens in a child. The child must leave through
    // _exit: returning would run its copy of ~Sim, which would kill the simulator.
    const pid_t child = fork();
    if (child == 0) {
        if (!BecomeNobody()) _exit(10);
        for (int round = 0; round < 3; ++round) {
            int fd = -1;
            // The simulator notices each close a moment later.
            for (int tries = 0; tries < 100 && fd < 0; ++tries) {
                fd = open(sim.terminal.c_str(), O_RDWR | O_NOCTTY);
                if (fd < 0) usleep(20000);
            }
            if (fd < 0) _exit(20 + round);
            if (ioctl(fd, TIOCEXCL) != 0) _exit(30);
            const char who[] = "WHO\r\n";
            if (write(fd, who, 5) != 5) _exit(31);
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) _exit(32);
            close(fd);
            usleep(100000);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The other codes are 10 for a failed change of user, 30 for the ioctl and 31 for the write.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "20..22: reopen refused; 32: no answer";
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.WaitExit(5.0), 0);
}

TEST(SimPty, ExitsWhenTheProgramStaysAwayLongerThanTheLinger) {
    Sim sim({"--linger=0.3"});
    ASSERT_FALSE(sim.terminal.empty());
    // Half a second is longer than the linger of 0.3 s, so this shows that the linger does not
    // count from the start of the process.
    EXPECT_EQ(sim.WaitExit(0.5), -1) << "must wait for a first open";
    const int fd = OpenLine(sim.terminal);
    ASSERT_GE(fd, 0);
    Write(fd, "WHO\r\n");
    EXPECT_FALSE(ReadUntilQuiet(fd, 0.5).empty());
    close(fd);
    EXPECT_EQ(sim.WaitExit(5.0), 0);
}

TEST(SimPty, CutAfterBytesClosesTheTerminal) {
    Sim sim({"--cut-after=5"});
    ASSERT_FALSE(sim.terminal.empty());
    const int fd = OpenLine(sim.terminal);
    ASSERT_GE(fd, 0);
    Write(fd, "WHO\r\n");
    bool hungUp = false;
    const Bytes got = ReadUntilQuiet(fd, 2.0, &hungUp);
    // The reply is cut after exactly five bytes, in the middle of a word.
    EXPECT_EQ(Text(got), "Quarv");
    EXPECT_TRUE(hungUp);
    EXPECT_EQ(sim.WaitExit(5.0), 0);
    close(fd);
    struct stat st {};
    EXPECT_NE(stat(sim.terminal.c_str(), &st), 0) << "terminal still there";
}

TEST(SimPty, CutAtCommandClosesTheTerminalUnanswered) {
    Sim sim({"--cut-at=SER"});
    ASSERT_FALSE(sim.terminal.empty());
    const int fd = OpenLine(sim.terminal);
    ASSERT_GE(fd, 0);
    Write(fd, "WHO\r\n");
    // The cut is tied to SER, so an earlier command still gets its answer.
    EXPECT_FALSE(ReadUntilQuiet(fd, 0.5).empty());
    Write(fd, "SER\r\n");
    bool hungUp = false;
    EXPECT_TRUE(ReadUntilQuiet(fd, 2.0, &hungUp).empty());
    EXPECT_TRUE(hungUp);
    EXPECT_EQ(sim.WaitExit(5.0), 0);
    close(fd);
}

TEST(SimPty, RecordHoldsExactlyTheBytesOfBothDirections) {
    const std::string dir = TempDir();
    const std::string record = dir + "/traffic.txt";
    Sim sim({"--record=" + record});
    ASSERT_FALSE(sim.terminal.empty());
    const int fd = OpenLine(sim.terminal);
    ASSERT_GE(fd, 0);
    Settings s;
    s.timeCode = 12;  // stream at 250 us per pair
    const std::string sent = EncodeSettingsText(s) + "\r\n" + "REC\r\n";
    Write(fd, sent);
    // Nothing is read meanwhile. At 4000 pairs a second, 400 ms of stream is about 3200 bytes
    // waiting in the terminal.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Write(fd, "#SP\r\n");
    const Bytes got = ReadUntilQuiet(fd, 0.5);
    close(fd);
    // Waiting for the close event before the signal makes sure that the record covers the whole
    // session.
    ASSERT_TRUE(WaitFor([&] { return HasLineEvent(record, "closed"); }, 3.0));
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.WaitExit(5.0), 0);

    const auto entries = ReadTrafficRecord(record);
    EXPECT_EQ(Text(RecordedBytes(entries, "rx")), sent + "#SP\r\n");
    EXPECT_EQ(RecordedBytes(entries, "tx"), got);
    // "OK" and then the stream: at least 0.3 s of pairs at 4000 per second.
    ASSERT_GT(got.size(), 4u + 2400u);
    EXPECT_EQ(Text(Bytes(got.begin(), got.begin() + 4)), "OK\r\n");
    // The stream must stop between pairs, so the bytes after the OK line come out even.
    EXPECT_EQ((got.size() - 4) % 2, 0u);
    bool sawStream = false;
    for (const auto& e : entries) sawStream |= e.tag == "note" && e.text == "stream started";
    EXPECT_TRUE(sawStream);
}

TEST(SimPty, SilentSimulatorIsQuietOnTheLine) {
    Sim sim({"--silent"});
    ASSERT_FALSE(sim.terminal.empty());
    const int fd = OpenLine(sim.terminal);
    ASSERT_GE(fd, 0);
    Write(fd, "WHO\r\nCAP\r\n");
    EXPECT_TRUE(ReadUntilQuiet(fd, 1.0).empty());
    close(fd);
}

TEST(SimPty, HelpAndBadOptions) {
    const std::string cmd = std::string(QV_SIM_PATH);
    FILE* p = popen((cmd + " --help").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string help;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) help.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    for (const char* word : {"Usage: quarvix-sim", "--link", "--linger", "--record", "--firmware",
                             "--cut-after", "--cut-at", "--truncate-block", "--long-length",
                             "--long-reply", "--garbage", "--silent", "--no-product"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    for (const char* bad : {" --firmware=3.00", " --bogus", " --long-length=100", " --ch1=saw",
                            " --ch2-zero=1,2,3", " stray"}) {
        // The shell reports 127 when it cannot find the program, so asking for exactly 2 tells a
        // refused option from a simulator that did not run.
        const int status = system((cmd + bad + " >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << bad;
    }
}

#endif  // QV_SIM_PATH
