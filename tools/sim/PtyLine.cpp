#include "PtyLine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace qv::sim {

namespace {

// A new master, not yet set up, and its terminal's number (-1 when unknown).
int OpenMaster(int& number) {
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    unsigned n = 0;
    number = (m >= 0 && ioctl(m, TIOCGPTN, &n) == 0) ? static_cast<int>(n) : -1;
    return m;
}

int NumberOfTerminal(const std::string& path) {
    const std::string prefix = "/dev/pts/";
    if (path.compare(0, prefix.size(), prefix) != 0) return -1;
    return std::atoi(path.c_str() + prefix.size());
}

}  // namespace

PtyLine::~PtyLine() {
    Close();
    if (m_numberHold >= 0) ::close(m_numberHold);
}

bool PtyLine::Create(std::string& error) {
    Close();
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m < 0) {
        error = std::string("posix_openpt: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
        error = std::string("pseudo-terminal set-up: ") + std::strerror(errno);
        ::close(m);
        return false;
    }
    const int s = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (s < 0) {
        error = std::string("open ") + name + ": " + std::strerror(errno);
        ::close(m);
        return false;
    }
    termios t{};
    bool ok = tcgetattr(s, &t) == 0;
    if (ok) {
        cfmakeraw(&t);
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        t.c_cflag |= CLOCAL | CREAD;
        ok = tcsetattr(s, TCSANOW, &t) == 0;
    }
    if (!ok) {
        error = std::string("terminal settings: ") + std::strerror(errno);
        ::close(s);
        ::close(m);
        return false;
    }
    m_master = m;
    m_path = name;
    // Watched from after our own open, so that only the program's count.
    m_watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0 && inotify_add_watch(m_watch, name, IN_OPEN | IN_CLOSE) < 0) {
        ::close(m_watch);
        m_watch = -1;
    }
    if (m_watch >= 0) {
        m_ownTerminal = s;
    } else {
        ::close(s);  // fall-back: the master reports POLLHUP while no one holds it
    }
    return true;
}

bool PtyLine::CreateAs(const std::string& path, double timeout, std::string& error) {
    std::vector<int> others;
    if (m_numberHold >= 0) {
        // Every free number below ours is taken first: the moment the hold
        // goes, the lowest free number is ours, and another program opening
        // a pseudo-terminal just then has only a system call's time to get
        // it first.
        const int wanted = NumberOfTerminal(path);
        for (int number = -1; others.size() < 256;) {
            const int m = OpenMaster(number);
            if (m < 0) break;
            if (number >= wanted || number < 0) {
                ::close(m);
                break;
            }
            others.push_back(m);
        }
        ::close(m_numberHold);
        m_numberHold = -1;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool ok = false;
    for (;;) {
        if (!Create(error)) break;
        if (m_path == path) {
            ok = true;
            break;
        }
        // Keep this one held, so that the next open gets another number.
        others.push_back(m_master);
        m_master = -1;
        if (m_ownTerminal >= 0) ::close(m_ownTerminal);
        if (m_watch >= 0) ::close(m_watch);
        m_ownTerminal = m_watch = -1;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double elapsed = static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9;
        if (others.size() >= 256 || elapsed > timeout) {
            // Taken by someone else: let ours go and try again shortly.
            for (int fd : others) ::close(fd);
            others.clear();
            if (elapsed > timeout) {
                error = "could not get " + path + " again";
                break;
            }
            usleep(20000);
        }
    }
    for (int fd : others) ::close(fd);
    return ok;
}

bool PtyLine::MakeLink(const std::string& path, std::string& error) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = path + " exists and is not a symbolic link";
        return false;
    }
    // Link beside it under a temporary name, then rename over: a reader of
    // the path never finds it missing or half-made.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    ::unlink(tmp.c_str());
    if (symlink(m_path.c_str(), tmp.c_str()) != 0 || rename(tmp.c_str(), path.c_str()) != 0) {
        error = "link " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    m_link = path;
    return true;
}

bool PtyLine::HungUp() const {
    if (m_master < 0) return true;
    pollfd p{m_master, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    return (p.revents & (POLLHUP | POLLERR)) != 0;
}

LineChange PtyLine::Update() {
    const bool was = m_open;
    if (m_watch >= 0) {
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = read(m_watch, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
                if (e->mask & IN_OPEN) ++m_opens;
                if ((e->mask & IN_CLOSE) && m_opens > 0) --m_opens;
                off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        m_open = m_opens > 0;
    } else {
        m_open = !HungUp();
    }
    if (m_open == was) return LineChange::None;
    return m_open ? LineChange::Opened : LineChange::Closed;
}

void PtyLine::ResetAfterClose() {
    if (m_master < 0) return;
    tcflush(m_master, TCOFLUSH);
    if (m_ownTerminal >= 0) {
        tcflush(m_ownTerminal, TCIFLUSH);
        ioctl(m_ownTerminal, TIOCNXCL);
        return;
    }
    // Fall-back: bytes written after the program's close are not in reach of
    // the master's flush; a short open of the terminal side flushes them.
    const int s = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (s >= 0) {
        tcflush(s, TCIFLUSH);
        ::close(s);
    }
}

void PtyLine::Unplug() {
    if (m_numberHold >= 0) ::close(m_numberHold);
    m_numberHold = m_ownTerminal;
    m_ownTerminal = -1;
    // Without inotify no descriptor of ours was kept: one is opened now,
    // which the program's exclusive-use flag may refuse (the number is then
    // only as safe as before).
    if (m_numberHold < 0 && !m_path.empty()) m_numberHold = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    Close();
}

void PtyLine::Close() {
    if (!m_link.empty()) {
        // Only remove the link while it still points at this terminal; a
        // newer simulator may have taken the path over.
        std::vector<char> target(m_path.size() + 2);
        const ssize_t n = readlink(m_link.c_str(), target.data(), target.size());
        if (n == static_cast<ssize_t>(m_path.size()) &&
            std::memcmp(target.data(), m_path.data(), m_path.size()) == 0)
            ::unlink(m_link.c_str());
        m_link.clear();
    }
    for (int* fd : {&m_watch, &m_ownTerminal, &m_master}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    m_opens = 0;
    m_open = false;
}

}  // namespace qv::sim
