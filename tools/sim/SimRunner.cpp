#include "SimRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "instrument/LinePacer.h"
#include "PtyLine.h"
#include "TrafficRecord.h"

namespace qv::sim {

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    const int saved = errno;
    const char c = 1;
    if (write(g_signalPipe[1], &c, 1) < 0) {
        // Pipe full: a stop is already pending.
    }
    errno = saved;
}

bool InstallSignals(std::string& error) {
    if (pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void RemoveSignals() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
    for (int& fd : g_signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

timespec ToTimespec(double seconds) {
    if (seconds < 0.0) seconds = 0.0;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    if (ts.tv_nsec >= 1000000000L) ts.tv_nsec = 999999999L;
    return ts;
}

// How often a closed line is checked for the program opening it again; a
// hung-up master polls as ready at once, so it cannot simply be waited on.
constexpr double kReopenPoll = 0.020;
// Bytes go out in small bursts at most once a millisecond, as a USB or
// Bluetooth serial adapter delivers them; the rate over time stays the line's.
constexpr double kWriteGranule = 0.001;
// A cut waits this long after the last byte sent before closing the
// terminal: closing the master throws away what the program has not yet
// read, and a cut line still delivers what was on the wire before it.
constexpr double kCutGrace = 0.200;

enum class LineState { Waiting, Open, Closed };

class Runner {
public:
    Runner(const SimOptions& options, std::FILE* out)
        : m_options(options), m_out(out), m_instrument(options.instrument) {}

    int Run();

private:
    double Now() const { return MonotonicSeconds() - m_start; }
    void Event(const char* tag, const std::string& text, double now);
    void ReadInput(double now);
    bool WriteDue(double now);
    void OnOpened(double now);
    void OnClosed(double now);
    void RequestCut(double now);
    void Cut(double now);

    const SimOptions& m_options;
    std::FILE* m_out;
    Instrument m_instrument;
    LinePacer m_pacer;
    PtyLine m_line;
    TrafficRecord m_record;
    double m_start = MonotonicSeconds();
    LineState m_state = LineState::Waiting;
    double m_closedAt = 0.0;
    long m_sent = 0;
    double m_lastWrite = -1.0;
    bool m_writeBlocked = false;
    bool m_done = false;
    bool m_cutPending = false;
    double m_cutTime = 0.0;
};

void Runner::Event(const char* tag, const std::string& text, double now) {
    m_record.Text(now, tag, text);
    if (m_options.verbose) std::fprintf(stderr, "quarvix-sim: %.6f %s %s\n", now, tag, text.c_str());
}

void Runner::ReadInput(double now) {
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = read(m_line.Master(), buf, sizeof buf);
        if (n <= 0) return;  // EAGAIN: all read; EIO: the program closed the line
        m_record.Bytes(now, "rx", buf, static_cast<std::size_t>(n));
        if (m_state == LineState::Open) m_instrument.Receive(buf, static_cast<std::size_t>(n), now);
        else Event("note", "dropped bytes of a closed line", now);
    }
}

// Writes whatever the line's pace allows; false once a cut has happened.
bool Runner::WriteDue(double now) {
    std::size_t due = m_pacer.Due(now);
    const long cutAfter = m_options.instrument.faults.cutAfterBytes;
    if (cutAfter >= 0) due = std::min<std::size_t>(due, static_cast<std::size_t>(cutAfter - m_sent));
    if (due > 0) {
        const std::vector<std::uint8_t> bytes = m_pacer.Peek(due);
        const ssize_t n = write(m_line.Master(), bytes.data(), bytes.size());
        if (n > 0) {
            m_record.Bytes(now, "tx", bytes.data(), static_cast<std::size_t>(n));
            m_pacer.Consume(static_cast<std::size_t>(n));
            m_sent += n;
            m_lastWrite = now;
        }
        m_writeBlocked = n < static_cast<ssize_t>(bytes.size());
        if (m_writeBlocked) m_pacer.Stalled(now);
    }
    if (cutAfter >= 0 && m_sent >= cutAfter) {
        RequestCut(now);
        return false;
    }
    return true;
}

void Runner::RequestCut(double now) {
    if (m_cutPending) return;
    m_cutPending = true;
    m_pacer.Clear();
    m_cutTime = std::max(now, m_lastWrite) + kCutGrace;
    Event("note", "cutting the line", now);
}

void Runner::OnOpened(double now) {
    m_state = LineState::Open;
    m_pacer.Clear();
    m_writeBlocked = false;
    m_instrument.LineOpened(now);
    Event("line", "opened", now);
}

void Runner::OnClosed(double now) {
    ReadInput(now);  // the program's last bytes, for the record
    m_state = LineState::Closed;
    m_closedAt = now;
    m_pacer.Clear();
    m_instrument.LineClosed();
    m_line.ResetAfterClose();
    Event("line", "closed", now);
}

void Runner::Cut(double now) {
    Event("line", "cut", now);
    const std::string path = m_line.TerminalPath();
    m_done = true;
    if (m_options.comeBack < 0.0) {
        m_line.Close();
        return;
    }
    m_line.Unplug();
    // Unplugged: the node is gone for a while, then the same name is back
    // with a fresh instrument behind it.
    const timespec away = ToTimespec(m_options.comeBack);
    pollfd p{g_signalPipe[0], POLLIN, 0};
    if (ppoll(&p, 1, &away, nullptr) > 0) return;
    std::string error;
    if (!m_line.CreateAs(path, 5.0, error)) {
        Event("note", error, Now());
        return;
    }
    if (!m_options.linkPath.empty()) m_line.MakeLink(m_options.linkPath, error);
    m_instrument = Instrument(m_options.instrument);
    m_instrument.onEvent = [this](const char* tag, const std::string& text, double t) { Event(tag, text, t); };
    m_pacer.Clear();
    m_cutPending = false;
    m_writeBlocked = false;
    m_state = LineState::Waiting;
    m_sent = 0;
    m_done = false;
    Event("line", "back " + m_line.TerminalPath(), Now());
}

int Runner::Run() {
    std::string error;
    if (!m_options.recordPath.empty() && !m_record.Open(m_options.recordPath)) {
        std::fprintf(stderr, "quarvix-sim: cannot write %s: %s\n", m_options.recordPath.c_str(),
                     std::strerror(errno));
        return 2;
    }
    if (!m_line.Create(error) ||
        (!m_options.linkPath.empty() && !m_line.MakeLink(m_options.linkPath, error))) {
        std::fprintf(stderr, "quarvix-sim: %s\n", error.c_str());
        return 2;
    }
    if (!InstallSignals(error)) {
        std::fprintf(stderr, "quarvix-sim: %s\n", error.c_str());
        return 2;
    }
    m_instrument.onEvent = [this](const char* tag, const std::string& text, double now) {
        Event(tag, text, now);
    };
    Event("line", "start " + m_line.TerminalPath(), Now());
    // The record's zero on the machine's monotonic clock, so that what is
    // seen from outside (the screen) can be put beside the bytes.
    char clock[48];
    std::snprintf(clock, sizeof clock, "clock %.6f", m_start);
    Event("line", clock, Now());
    std::fprintf(m_out, "%s\n", m_line.TerminalPath().c_str());
    std::fflush(m_out);

    while (!m_done) {
        double now = Now();
        // Opens and closes first: bytes of a fresh open must not be taken
        // for leftovers of a closed line, nor the reverse.
        const LineChange change = m_line.Update();
        if (change == LineChange::Opened && m_state != LineState::Open) OnOpened(now);
        if (change == LineChange::Closed && m_state == LineState::Open) OnClosed(now);

        if (m_state != LineState::Open) {
            if (m_cutPending) {
                Cut(now);
                if (m_done) break;
                continue;
            }
            ReadInput(now);  // whatever came without an open we saw
            if (m_state == LineState::Closed && m_options.linger >= 0.0 &&
                now - m_closedAt >= m_options.linger) {
                Event("note", "the program did not come back", now);
                break;
            }
            // Without inotify a hung-up master polls ready at once, so the
            // wait is a short sleep and the next round looks again.
            double timeout = kReopenPoll;
            if (m_line.WatchFd() >= 0) {
                timeout = 1.0;
                if (m_state == LineState::Closed && m_options.linger >= 0.0)
                    timeout = std::min(timeout, m_closedAt + m_options.linger - now);
            }
            pollfd p[3] = {{g_signalPipe[0], POLLIN, 0},
                           {m_line.WatchFd(), POLLIN, 0},
                           {m_line.Master(), POLLIN, 0}};
            const timespec ts = ToTimespec(timeout);
            const int n = m_line.WatchFd() >= 0 ? 3 : 1;
            if (ppoll(p, static_cast<nfds_t>(n), &ts, nullptr) < 0 && errno != EINTR) break;
            if (p[0].revents & POLLIN) break;
            continue;
        }

        if (m_cutPending) {
            if (now >= m_cutTime) {
                Cut(now);
                if (m_done) break;
                continue;
            }
        } else {
            m_instrument.Advance(now);
            m_pacer.Push(m_instrument.TakeOutput(), now);
            if (m_instrument.CutRequested()) RequestCut(now);
            if (!m_cutPending && !m_writeBlocked) WriteDue(now);
        }

        const double nextWrite = std::max(m_pacer.NextDue(), m_lastWrite + kWriteGranule);
        double wake = std::min(nextWrite, m_instrument.NextWake());
        if (m_cutPending) wake = m_cutTime;
        pollfd p[3] = {{g_signalPipe[0], POLLIN, 0},
                       {m_line.Master(),
                        static_cast<short>(POLLIN | (m_writeBlocked ? POLLOUT : 0)), 0},
                       {m_line.WatchFd(), POLLIN, 0}};
        double timeout = std::isinf(wake) ? 1.0 : wake - Now();
        if (m_writeBlocked) timeout = std::min(timeout, 0.050);
        const timespec ts = ToTimespec(std::min(timeout, 1.0));
        const int n = m_line.WatchFd() >= 0 ? 3 : 2;
        const int r = ppoll(p, static_cast<nfds_t>(n), &ts, nullptr);
        if (r < 0 && errno != EINTR) break;
        if (p[0].revents & POLLIN) break;
        now = Now();
        if (p[1].revents & POLLIN) ReadInput(now);
        if (m_writeBlocked && (p[1].revents & POLLOUT)) {
            m_writeBlocked = false;
            m_pacer.Stalled(now);
        }
    }
    Event("line", "exit", Now());
    m_line.Close();
    m_record.Close();
    RemoveSignals();
    return 0;
}

}  // namespace

int RunSimulator(const SimOptions& options, std::FILE* out) {
    Runner runner(options, out);
    return runner.Run();
}

}  // namespace qv::sim
