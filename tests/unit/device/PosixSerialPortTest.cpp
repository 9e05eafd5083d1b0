/*
 * Runs the serial port class over a pseudo-terminal, so reads, writes, timeouts, line settings and
 * exclusive use meet the kernel's real terminal code without hardware. The fixture prepares the
 * master side, and each of its tests then opens m_slavePath through PosixSerialPort::Open. Bytes
 * written to the master come out of ReadByte, and bytes given to Write are read from the master.
 * Timing is checked against lower bounds only, so a slow machine does not fail a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "device/PosixSerialPort.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimeoutMs = 100;

// The far side of a pseudo-terminal plays the instrument.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        m_slavePath = ptsname(m_master);
    }
    void TearDown() override {
        if (m_master >= 0) close(m_master);
    }
    void MasterWrite(const std::string& s) { ASSERT_EQ(write(m_master, s.data(), s.size()), (ssize_t)s.size()); }
    // Blocks until the port has sent something, so it is to be called after a Write.
    std::string MasterRead() {
        char buf[256];
        const ssize_t n = read(m_master, buf, sizeof buf);
        return n > 0 ? std::string(buf, n) : std::string();
    }
    static long ElapsedMs(Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    }
    int m_master = -1;
    std::string m_slavePath;
};

TEST_F(PtyTest, BytesArriveOneAtATimeThenSilence) {
    auto port = qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs);
    ASSERT_NE(port, nullptr);
    // Written only after the port is open: a terminal still in line mode would hold "hi" back
    // until a line end came.
    MasterWrite("hi");
    unsigned char b = 0;
    ASSERT_TRUE(port->ReadByte(b));
    EXPECT_EQ(b, 'h');
    ASSERT_TRUE(port->ReadByte(b));
    EXPECT_EQ(b, 'i');
    const auto t0 = Clock::now();
    EXPECT_FALSE(port->ReadByte(b));
    // Ten milliseconds of slack allow for timer rounding, so 90 is enough.
    EXPECT_GE(ElapsedMs(t0), kTimeoutMs - 10);
    EXPECT_FALSE(port->Lost());
}

TEST_F(PtyTest, WritesReachTheFarSideUnchanged) {
    auto port = qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs);
    ASSERT_NE(port, nullptr);
    // With output processing on, the terminal would send each line feed as CR LF, and the far side
    // would get more than these six bytes.
    const unsigned char text[] = {'S', 'I', 'N', 0x0A, '\r', '\n'};
    EXPECT_EQ(port->Write(text, sizeof text), sizeof text);
    EXPECT_EQ(MasterRead(), std::string("SIN\x0A\r\n"));
}

TEST_F(PtyTest, LineIsRaw8N1At115200) {
    auto port = qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs);
    ASSERT_NE(port, nullptr);
    // Line settings belong to the terminal and not to a descriptor, so a second descriptor shows
    // what the port has set.
    const int fd = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    close(fd);
    EXPECT_EQ(cfgetispeed(&tio), B115200);
    EXPECT_EQ(cfgetospeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    // ICRNL would turn a received CR into LF, ISTRIP would cut the eighth bit, and IXON would
    // swallow the bytes 0x11 and 0x13.
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(PtyTest, SecondOpenFailsWhileHeld) {
    auto first = qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs), nullptr);
    first.reset();
    EXPECT_NE(qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs), nullptr);
}

TEST_F(PtyTest, ClosedFarSideReadsAsSilenceWithoutSpinning) {
    auto port = qv::PosixSerialPort::Open(m_slavePath, kTimeoutMs);
    ASSERT_NE(port, nullptr);
    close(m_master);
    // Keeps TearDown from closing the same descriptor number twice.
    m_master = -1;
    const auto t0 = Clock::now();
    unsigned char b = 0;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(port->ReadByte(b));
    // Reads on a hung-up terminal return at once, so the port has to wait out the timeout itself:
    // three reads take at least 270 ms.
    EXPECT_GE(ElapsedMs(t0), 3 * kTimeoutMs - 30);
    EXPECT_TRUE(port->Lost());
    const unsigned char x = 'x';
    EXPECT_EQ(port->Write(&x, 1), 0u);
}

TEST(PosixSerialPort, OnlyTerminalsOpen) {
    EXPECT_EQ(qv::PosixSerialPort::Open("/dev/null"), nullptr);
    EXPECT_EQ(qv::PosixSerialPort::Open("/dev/pts/999999"), nullptr);
    EXPECT_EQ(qv::PosixSerialPort::Open(""), nullptr);
}

}  // namespace
