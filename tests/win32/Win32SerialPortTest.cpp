// The Windows serial layer against real COM ports: under Wine, COM ports
// mapped to pseudo-terminals whose far ends are tests/win32/pty-peer.py.
// QV_PEER_PORT names the port of a peer that stays; QV_HANGUP_PORT that of a
// peer told to vanish. tools/windows/test-wine.sh sets both up.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/ComPortNames.h"
#include "device/PortNames.h"
#include "device/Win32SerialPort.h"
#include "device/Win32SerialPorts.h"

namespace {

using Clock = std::chrono::steady_clock;
using qv::OpenFault;

// An unset variable comes back as an empty string, because building a std::string from a null
// pointer is undefined. Each caller then stops at its own check of the port number.
std::string EnvPort(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Measured on the steady clock, so a change of the system time can't upset the limits. Fractions
// are cut off: 499.9 ms counts as 499.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// GoogleTest builds a new fixture for each test, so every test opens the port afresh and the
// unique_ptr closes it at the end. The port is exclusive: one left open would make the next SetUp
// fail.
class PeerPort : public ::testing::Test {
protected:
    void SetUp() override {
        m_name = EnvPort("QV_PEER_PORT");
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // m_port without a null check.
        ASSERT_NE(qv::ComPortNumberFromText(m_name), qv::kInvalidPort) << "QV_PEER_PORT must name a COM port";
        m_port = qv::Win32SerialPort::Open(qv::ComDeviceName(qv::ComPortNumberFromText(m_name)));
        ASSERT_NE(m_port, nullptr) << m_name;
    }
    // The ASSERT leaves only this helper. After a short write the failure is recorded, but the
    // calling test carries on with its reads.
    void Send(const std::string& text) {
        ASSERT_EQ(m_port->Write(reinterpret_cast<const unsigned char*>(text.data()), text.size()), text.size());
    }
    // Everything until the line has been quiet for one time-out.
    std::string ReadUntilQuiet() {
        std::string got;
        unsigned char b = 0;
        while (m_port->ReadByte(b)) got += static_cast<char>(b);
        return got;
    }
    std::string m_name;
    std::unique_ptr<qv::Win32SerialPort> m_port;
};

TEST_F(PeerPort, BytesGoOutAndComeBackOneAtATimeThenSilence) {
    // Carriage return, 0x01, 0x7F and 0xFF are bytes a terminal line could translate, act on or
    // strip. A newline can't be among them, since it ends the ECHO command.
    const std::string text = "WHO\r\x01\x7f\xff";
    Send("ECHO " + text + "\n");
    const auto t0 = Clock::now();
    unsigned char b = 0;
    for (char expected : text) {
        ASSERT_TRUE(m_port->ReadByte(b));
        // Plain char may be signed, so without the cast 0xFF would be compared as -1 against 255.
        EXPECT_EQ(b, static_cast<unsigned char>(expected));
    }
    // The limit lies below one 500 ms time-out, so even a single read that waited it out would
    // fail here.
    EXPECT_LT(ElapsedMs(t0), 400) << "bytes waiting are returned at once";
    const auto t1 = Clock::now();
    EXPECT_FALSE(m_port->ReadByte(b));
    const long quiet = ElapsedMs(t1);
    // The 50 ms below the nominal time-out allow for coarse timers, and the wide upper limit for a
    // busy machine. Silence alone must not mark the port as lost.
    EXPECT_GE(quiet, 450) << "a silent line answers after the 500 ms time-out";
    EXPECT_LT(quiet, 1500);
    EXPECT_FALSE(m_port->Lost());
}

TEST_F(PeerPort, GapsShorterThanTheTimeOutKeepTheReplyTogether) {
    // The peer sends "a", waits the given milliseconds, then sends "b". At 250 ms the gap fits
    // inside the 500 ms each read allows, so the loop doesn't stop between them.
    Send("SLOW 250\n");
    EXPECT_EQ(ReadUntilQuiet(), "ab");
}

// The short wait must hold for its own call only. After "a", the 100 ms read gives up with about
// 200 ms of the gap left, and the plain read that follows must again wait up to 500 ms to catch
// "b".
TEST_F(PeerPort, ShortQuietGapEndsAReadEarlyAndTheUsualTimeOutComesBack) {
    Send("SLOW 300\n");
    unsigned char b = 0;
    ASSERT_TRUE(m_port->ReadByteWithin(b, 100));
    EXPECT_EQ(b, 'a');
    const auto t0 = Clock::now();
    EXPECT_FALSE(m_port->ReadByteWithin(b, 100)) << "the 300 ms gap is longer than the 100 asked for";
    const long quiet = ElapsedMs(t0);
    EXPECT_GE(quiet, 90);
    // Staying under 280 ms shows that the read gave up by itself and was not ended by "b" arriving
    // at 300 ms.
    EXPECT_LT(quiet, 280);
    ASSERT_TRUE(m_port->ReadByte(b)) << "a full time-out outlasts the rest of the gap";
    EXPECT_EQ(b, 'b');
    // A gap longer than the port's own time-out is held to it.
    const auto t1 = Clock::now();
    // Asked for 5000 ms, the read should end after about 500. The 1500 ms limit tells the two
    // apart.
    EXPECT_FALSE(m_port->ReadByteWithin(b, 5000));
    EXPECT_LT(ElapsedMs(t1), 1500);
    EXPECT_FALSE(m_port->Lost());
}

TEST_F(PeerPort, LineIsRaw8N1At115200WithoutSoftwareFlowControl) {
    Send("LINE\n");
    // The peer reports its end of the line. With ixon or ixoff set, the bytes 0x11 and 0x13 would
    // be taken as flow control instead of data.
    EXPECT_EQ(ReadUntilQuiet(), "115200 8N1 ixon=0 ixoff=0 icanon=0 echo=0 opost=0\n");
}

TEST_F(PeerPort, HeldPortCannotBeOpenedAgain) {
    qv::OpenError why;
    // The fixture's m_port is still open here, so the second open meets a claim held by this same
    // process.
    EXPECT_EQ(qv::Win32SerialPort::Open(qv::ComDeviceName(qv::ComPortNumberFromText(m_name)), 500, &why), nullptr);
    EXPECT_EQ(why.fault, OpenFault::Busy);
    // This program's own claim is what refuses it, so the message can name
    // another Quarvix.
    EXPECT_EQ(why.error, qv::kWinAlreadyExists);
}

TEST_F(PeerPort, ClosedPortOpensAgain) {
    // The reset must come first. In a bare assignment, Open would run while the old port was still
    // held, and be refused as busy.
    m_port.reset();
    m_port = qv::Win32SerialPort::Open(qv::ComDeviceName(qv::ComPortNumberFromText(m_name)));
    ASSERT_NE(m_port, nullptr);
    Send("ECHO x\n");
    EXPECT_EQ(ReadUntilQuiet(), "x");
}

TEST(Win32SerialPort, MissingAndNonSerialDevicesFailToOpenAndSayWhy) {
    qv::OpenError why;
    EXPECT_EQ(qv::Win32SerialPort::Open("\\\\.\\COM4321", 500, &why), nullptr);
    EXPECT_EQ(why.fault, OpenFault::Missing);
    EXPECT_TRUE(why.error == qv::kWinFileNotFound || why.error == qv::kWinPathNotFound) << why.error;
    const qv::WindowsSerialPorts ports;
    const std::string text = ports.ExplainOpenFailure("COM4321", 4321, why);
    EXPECT_NE(text.find("There is no COM4321"), std::string::npos) << text;
    // NUL is a device that exists, so the fault must be NotSerial and not Missing.
    EXPECT_EQ(qv::Win32SerialPort::Open("NUL", 500, &why), nullptr);
    EXPECT_EQ(why.fault, OpenFault::NotSerial);
    EXPECT_EQ(qv::Win32SerialPort::Open("", 500, &why), nullptr);
    // The explicit length keeps the zero byte in the name. Without it the string would end at
    // "COM1" and the test would ask for an ordinary port.
    EXPECT_EQ(qv::Win32SerialPort::Open(std::string("COM1\0", 5), 500, &why), nullptr);
}

TEST(Win32SerialPort, VanishedDeviceReadsAsSilenceWithoutSpinning) {
    const std::string name = EnvPort("QV_HANGUP_PORT");
    const int number = qv::ComPortNumberFromText(name);
    ASSERT_NE(number, qv::kInvalidPort) << "QV_HANGUP_PORT must name a COM port";
    // The 300 ms time-out keeps the up to ten reads below to about three seconds.
    auto port = qv::Win32SerialPort::Open(qv::ComDeviceName(number), 300);
    ASSERT_NE(port, nullptr);
    const std::string hangup = "HANGUP\n";
    ASSERT_EQ(port->Write(reinterpret_cast<const unsigned char*>(hangup.data()), hangup.size()), hangup.size());
    unsigned char b = 0;
    // The first read may still see the line quiet before the hang-up lands.
    for (int i = 0; i < 10 && !port->Lost(); ++i) EXPECT_FALSE(port->ReadByte(b));
    EXPECT_TRUE(port->Lost());
    const auto t0 = Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(port->ReadByte(b));
    // Three reads of 300 ms make 900, less 60 for timer slack: at least 840 ms. A read that
    // returned at once would let a polling caller spin on a dead port.
    EXPECT_GE(ElapsedMs(t0), 3 * 300 - 60) << "each read waits out the time-out";
    const unsigned char text[] = {'W', 'H', 'O'};
    EXPECT_EQ(port->Write(text, 3), 0u);
}

TEST(WindowsSerialPorts, MappedPortsExistAndOpenByNumber) {
    const qv::WindowsSerialPorts ports;
    const int number = qv::ComPortNumberFromText(EnvPort("QV_PEER_PORT"));
    ASSERT_NE(number, qv::kInvalidPort);
    EXPECT_TRUE(ports.PortExists(number));
    EXPECT_FALSE(ports.PortExists(4321));
    EXPECT_EQ(ports.PortText(number), EnvPort("QV_PEER_PORT"));
    EXPECT_EQ(ports.PortNumberFromText(ports.PortText(number)), number);
    qv::OpenError error;
    // The result stays in scope so that the port is still held when the second open is tried.
    auto line = ports.OpenPort(number, error);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(ports.OpenPort(number, error), nullptr) << "exclusive";
    EXPECT_EQ(error.fault, OpenFault::Busy);
    // The user is told what happened in the program's words.
    EXPECT_NE(ports.ExplainOpenFailure(EnvPort("QV_PEER_PORT"), number, error).find(EnvPort("QV_PEER_PORT")),
              std::string::npos);
    // The same error object still holds Busy from the refused open, so NoName shows that this call
    // set it anew.
    EXPECT_EQ(ports.OpenPort(qv::kInvalidPort, error), nullptr);
    EXPECT_EQ(error.fault, OpenFault::NoName);
}

// A port device as the device setup records one (a key three levels below
// Enum: enumerator, device, instance), made for a test in the registry's
// device tree (writable under Wine) and taken away after it.
class DeviceSetupEntry {
public:
    // A null friendlyName or portName leaves that value out of the registry. Made() turns true
    // only once both the instance key and its "Device Parameters" key exist.
    DeviceSetupEntry(const std::wstring& instance, const wchar_t* classGuid, const wchar_t* friendlyName,
                     const wchar_t* portName)
        : m_path(L"SYSTEM\\CurrentControlSet\\Enum\\QVTEST\\PORT\\" + instance) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        Set(key, L"ClassGUID", classGuid);
        if (friendlyName) Set(key, L"FriendlyName", friendlyName);
        Set(key, L"DeviceDesc", L"Made-up port device");
        HKEY parameters = nullptr;
        if (RegCreateKeyExW(key, L"Device Parameters", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parameters,
                            nullptr) == ERROR_SUCCESS) {
            if (portName) Set(parameters, L"PortName", portName);
            RegCloseKey(parameters);
            m_made = true;
        }
        RegCloseKey(key);
    }
    // Removes this instance's key with all below it. The QVTEST\PORT keys above, created along
    // with it, stay.
    ~DeviceSetupEntry() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_path.c_str()); }
    bool Made() const { return m_made; }

private:
    static void Set(HKEY key, const wchar_t* name, const wchar_t* text) {
        // The size is in bytes and includes the closing zero: "COM42" is 6 characters of 2 bytes,
        // so 12.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    std::wstring m_path;
    bool m_made = false;
};

// Windows puts printer ports in this class too, so the class alone doesn't make an entry a COM
// port. The LPT1 entry below stands for that case.
constexpr const wchar_t* kPortsClass = L"{4D36E978-E325-11CE-BFC1-08002BE10318}";
constexpr const wchar_t* kOtherClass = L"{4D36E96D-E325-11CE-BFC1-08002BE10318}";  // modems

TEST(WindowsSerialPorts, ListEntriesShowTheDeviceSetupsFriendlyName) {
    const DeviceSetupEntry usb(L"QV0001", kPortsClass, L"Quarvix Pocket Scope (COM42)", L"COM42");
    const DeviceSetupEntry utf(L"QV0002", kPortsClass, L"Pr\u00fcfger\u00e4t (COM43)", L"COM43");
    const DeviceSetupEntry bare(L"QV0003", kPortsClass, nullptr, L"COM44");
    const DeviceSetupEntry printer(L"QV0004", kPortsClass, L"Printer Port (LPT1)", L"LPT1");
    const DeviceSetupEntry modem(L"QV0005", kOtherClass, L"A modem (COM45)", L"COM45");
    const DeviceSetupEntry nameless(L"QV0006", kPortsClass, L"No port name", nullptr);
    // Leaving early still runs the destructors, so whatever entries were made are taken away.
    if (!usb.Made()) GTEST_SKIP() << "the registry's device tree is not writable here";
    const qv::WindowsSerialPorts ports;
    // The "(COM42)" at the end of the friendly name is dropped, since the number already leads the
    // text. The bytes E2 80 93 are an en dash in UTF-8.
    EXPECT_EQ(ports.PortText(42), "COM42 \xE2\x80\x93 Quarvix Pocket Scope");
    // The literal is split because "f" is a hex digit and would otherwise be read as part of the
    // \xBC escape.
    EXPECT_EQ(ports.PortText(43), "COM43 \xE2\x80\x93 Pr\xC3\xBC" "fger\xC3\xA4t");
    // Without a friendly name, the device's description.
    EXPECT_EQ(ports.PortText(44), "COM44 \xE2\x80\x93 Made-up port device");
    // Only the Ports class counts.
    EXPECT_EQ(ports.PortText(45), "COM45");
    // No entry names COM46, so its text is the bare port name.
    EXPECT_EQ(ports.PortText(46), "COM46");
    // The entry reads back as its port.
    EXPECT_EQ(ports.PortNumberFromText(ports.PortText(42)), 42);
    EXPECT_EQ(ports.PortLocation(42), "\\\\.\\COM42");
}

TEST(WindowsSerialPorts, ListComesFromTheSerialDeviceMap) {
    // Wine registers its first serial device as COM1 there, as Windows does.
    const qv::WindowsSerialPorts ports;
    const std::vector<int> numbers = ports.ScanPortNumbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 1), numbers.end());
    for (int n : numbers) EXPECT_TRUE(qv::IsValidComPortNumber(n)) << n;
}

}  // namespace
