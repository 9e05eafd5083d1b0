#include "device/PosixSerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return left > 60000 ? 60000 : static_cast<int>(left);
}

// Raw 8N1 at 115200, no software flow control, modem lines ignored. Items the
// instrument does not care about (CTS flow control, IXANY, ...) keep the
// driver's values.
bool ApplyLineSettings(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    // Reads are paced by poll(); the driver returns whatever is there.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (cfsetispeed(&tio, B115200) != 0 || cfsetospeed(&tio, B115200) != 0) return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

void HoldModemLinesOff(int fd) {
    // Pseudo-terminals have no modem lines and answer ENOTTY; that is fine.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd, TIOCMBIC, &lines);
}

}  // namespace

std::unique_ptr<PosixSerialPort> PosixSerialPort::Open(const std::string& devicePath, int readTimeoutMs,
                                                       OpenError* error) {
    auto fail = [error](int code, int fd) -> std::unique_ptr<PosixSerialPort> {
        if (fd >= 0) ::close(fd);
        if (error) *error = OpenError{FaultOfErrno(code), code};
        return nullptr;
    };
    if (devicePath.empty()) return fail(ENOENT, -1);
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno, -1);
    if (!isatty(fd)) return fail(ENOTTY, fd);
    // The lock keeps a second copy of the program out even when it runs as
    // root, which TIOCEXCL alone does not; TIOCEXCL keeps other programs out.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno, fd);
    if (ioctl(fd, TIOCEXCL) != 0 || !ApplyLineSettings(fd)) {
        const int code = errno ? errno : EIO;
        (void)ioctl(fd, TIOCNXCL);
        return fail(code, fd);
    }
    HoldModemLinesOff(fd);
    // Start from an empty input queue, as a freshly opened port does on other
    // systems: whatever arrived before belongs to no reply of ours.
    (void)tcflush(fd, TCIFLUSH);
    if (error) *error = OpenError{};
    return std::unique_ptr<PosixSerialPort>(new PosixSerialPort(fd, readTimeoutMs, devicePath));
}

PosixSerialPort::PosixSerialPort(int fd, int readTimeoutMs, std::string devicePath)
    : m_fd(fd), m_readTimeoutMs(readTimeoutMs), m_devicePath(std::move(devicePath)) {}

PosixSerialPort::~PosixSerialPort() {
    (void)ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
}

bool PosixSerialPort::LoseLine(Clock::time_point deadline) {
    m_lost.store(true);
    std::this_thread::sleep_until(deadline);
    return false;
}

std::size_t PosixSerialPort::Write(const unsigned char* data, std::size_t n) {
    if (m_lost.load()) return 0;
    // Like the read time-out: 500 ms plus 1 ms per byte.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(kReadTimeoutMs) + std::chrono::milliseconds(n);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(m_fd, data + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) {
            m_lost.store(true);  // EIO: the far end is gone
            break;
        }
        pollfd p{m_fd, POLLOUT, 0};
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0) break;
        const int r = ::poll(&p, 1, wait);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            m_lost.store(true);
            break;
        }
    }
    return done;
}

bool PosixSerialPort::ReadByte(unsigned char& byte) {
    return ReadByteWithin(byte, m_readTimeoutMs);
}

bool PosixSerialPort::ReadByteWithin(unsigned char& byte, int quietMs) {
    if (m_chunkHead < m_chunkTail) {
        byte = m_chunk[m_chunkHead++];
        return true;
    }
    if (quietMs < 0) quietMs = 0;
    if (quietMs > m_readTimeoutMs) quietMs = m_readTimeoutMs;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(quietMs);
    if (m_lost.load()) return LoseLine(deadline);
    for (;;) {
        const int wait = MillisecondsUntil(deadline);
        pollfd p{m_fd, POLLIN, 0};
        const int r = ::poll(&p, 1, wait);
        if (r < 0) {
            if (errno == EINTR) continue;
            return LoseLine(deadline);
        }
        if (r == 0) {
            // A quiet line, or a device whose node has gone without a
            // hang-up (some USB and Bluetooth drivers).
            if (::access(m_devicePath.c_str(), F_OK) != 0 && errno == ENOENT) m_lost.store(true);
            return false;
        }
        if (p.revents & POLLIN) {
            const ssize_t n = ::read(m_fd, m_chunk, sizeof m_chunk);
            if (n > 0) {
                m_chunkHead = 1;
                m_chunkTail = static_cast<std::size_t>(n);
                byte = m_chunk[0];
                return true;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // 0 bytes although poll said readable, or EIO: hung up.
            return LoseLine(deadline);
        }
        // POLLHUP / POLLERR without data.
        return LoseLine(deadline);
    }
}

}  // namespace qv
