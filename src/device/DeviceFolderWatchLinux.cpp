// The watch behind LinuxSerialPorts::WatchPorts: inotify on /dev, read by a
// thread of its own. A device plugged in makes a burst of events (the node,
// then udev's changes to it); the callback comes once the burst is over.
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

#include "device/PortNames.h"
#include "device/SerialPorts.h"

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

// Only the nodes the port list can show; /dev changes all the time.
bool IsSerialNode(const char* name) {
    const int number = PortNumberFromText(std::string("/dev/") + name);
    return number != kInvalidPort && ShortPortName(number)[0] != '/';
}

class InotifyWatch : public PortWatch {
public:
    InotifyWatch(int inotifyFd, int stopRead, int stopWrite, std::function<void()> changed, int quietMs)
        : m_inotify(inotifyFd), m_stopRead(stopRead), m_stopWrite(stopWrite), m_changed(std::move(changed)),
          m_quiet(std::chrono::milliseconds(quietMs)), m_thread([this] { Run(); }) {}

    ~InotifyWatch() override {
        const char stop = 1;
        while (::write(m_stopWrite, &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
        ::close(m_inotify);
        ::close(m_stopRead);
        ::close(m_stopWrite);
    }

private:
    // True when the events read name a serial node (or were too many to
    // tell: the queue overflowed).
    bool ReadEvents() {
        alignas(inotify_event) char buffer[4096];
        bool relevant = false;
        for (;;) {
            const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW) relevant = true;
                if (event->len > 0 && IsSerialNode(event->name)) relevant = true;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return relevant;
    }

    void Run() {
        bool pending = false;
        Clock::time_point due{};
        for (;;) {
            pollfd fds[2] = {{m_stopRead, POLLIN, 0}, {m_inotify, POLLIN, 0}};
            int wait = -1;
            if (pending) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
                wait = left > 0 ? static_cast<int>(left) : 0;
            }
            const int r = ::poll(fds, 2, wait);
            if (r < 0 && errno != EINTR) return;
            if (fds[0].revents) return;
            if (r > 0 && (fds[1].revents & POLLIN) && ReadEvents()) {
                pending = true;
                due = Clock::now() + m_quiet;
            }
            if (pending && Clock::now() >= due) {
                pending = false;
                m_changed();
            }
        }
    }

    int m_inotify;
    int m_stopRead;
    int m_stopWrite;
    std::function<void()> m_changed;
    Clock::duration m_quiet;
    std::thread m_thread;  // last: it starts once everything above is set
};

}  // namespace

std::unique_ptr<PortWatch> WatchDeviceFolder(const std::string& devFolder, std::function<void()> changed,
                                             int quietMs) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return nullptr;
    if (inotify_add_watch(fd, devFolder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
        ::close(fd);
        return nullptr;
    }
    int stop[2];
    if (pipe2(stop, O_CLOEXEC) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyWatch>(fd, stop[0], stop[1], std::move(changed), quietMs);
}

}  // namespace qv
