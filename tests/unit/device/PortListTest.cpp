/*
 * Checks how device texts and port numbers turn into each other, how a port is preselected from a
 * scan, and how the last used port is kept on disk. The mapping tests go from text to number
 * through a table, then from number to path and back over a whole range. The selection tests feed
 * ChoosePorts from FakePorts, whose public lists each test fills before the call. The file tests
 * work in a scratch folder and compare exact bytes as well as values read back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "device/LastPortFile.h"
#include "device/PortNames.h"
#include "device/SerialPorts.h"
#include "unit/ScratchFolder.h"

namespace {

// A number of -1 marks text that must be refused as a port name.
struct MappingCase {
    const char* text;
    int number;
};

class PortMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PortMapping, TextToNumber) {
    EXPECT_EQ(qv::PortNumberFromText(GetParam().text), GetParam().number) << GetParam().text;
}

// Each device family has its own thousand: /dev/pts/7 gives 4000 + 7 = 4007 and ttyACM3 gives
// 2003. Only ttyS is shifted by one, so ttyS0 is 1 and ttyS998 is 999, the last below ttyUSB0. A
// COM number is the port number itself. Text after the name is accepted only behind a space, as in
// "COM3 x".
INSTANTIATE_TEST_SUITE_P(
    Texts, PortMapping,
    ::testing::Values(MappingCase{"/dev/ttyS0", 1}, MappingCase{"/dev/ttyS998", 999},
                      MappingCase{"/dev/ttyS999", -1},  // would collide with ttyUSB0
                      MappingCase{"/dev/ttyUSB0", 1000}, MappingCase{"/dev/ttyUSB999", 1999},
                      MappingCase{"/dev/ttyUSB1000", -1}, MappingCase{"/dev/ttyACM3", 2003},
                      MappingCase{"/dev/rfcomm0", 3000}, MappingCase{"/dev/pts/7", 4007},
                      MappingCase{"COM1", 1}, MappingCase{"COM10", 10}, MappingCase{"COM1003", 1003},
                      MappingCase{"com4007", 4007}, MappingCase{"COM0", -1}, MappingCase{"COM5000", -1},
                      MappingCase{"COM", -1}, MappingCase{"COM-3", -1}, MappingCase{"COM3x", -1},
                      MappingCase{"COM99999999999999999999", -1}, MappingCase{"", -1},
                      MappingCase{"/dev/ttyUSB01", -1}, MappingCase{"/dev/ttyUSB", -1},
                      MappingCase{"/dev/ttyUSB1x", -1}, MappingCase{"/dev/ttyUSB-1", -1},
                      MappingCase{"/dev/tty0", -1},
                      // Short names, and list entries with the device's description.
                      MappingCase{"ttyUSB0", 1000}, MappingCase{"ttyS0", 1}, MappingCase{"rfcomm2", 3002},
                      MappingCase{"ttyACM1 \xE2\x80\x93 Quarvix DSO (Orvel)", 2001},
                      MappingCase{"/dev/pts/4 anything", 4004}, MappingCase{"COM3 x", 3},
                      MappingCase{"pts/4", -1}, MappingCase{" ttyUSB0", -1}, MappingCase{"ttyUSB", -1},
                      MappingCase{"dev/ttyUSB0", -1}, MappingCase{"ttyUSB0x \xE2\x80\x93 x", -1},
                      MappingCase{"/dev/pts/../ttyS0", -1}, MappingCase{"/dev/ttyS99999999999", -1}));

TEST(PortMapping, EveryNumberRoundTrips) {
    std::set<std::string> paths;
    // The loop runs past both ends, so a number without a path must also be one that
    // IsValidPortNumber refuses.
    for (int n = -5; n < 5100; ++n) {
        const std::string path = qv::DevicePathOfPort(n);
        if (path.empty()) {
            EXPECT_FALSE(qv::IsValidPortNumber(n)) << n;
            continue;
        }
        EXPECT_EQ(qv::PortNumberFromText(path), n) << path;
        EXPECT_EQ(qv::PortNumberFromText(qv::ShortPortName(n)), n) << path;
        // The second member is false when the path is already in the set, so two numbers sharing
        // one device fail here.
        EXPECT_TRUE(paths.insert(path).second) << path;
    }
    EXPECT_EQ(qv::DevicePathOfPort(1), "/dev/ttyS0");
    EXPECT_EQ(qv::DevicePathOfPort(4003), "/dev/pts/3");
    EXPECT_EQ(qv::DevicePathOfPort(0), "");
    EXPECT_EQ(qv::DevicePathOfPort(5000), "");
    EXPECT_EQ(qv::ShortPortName(1), "ttyS0");
    EXPECT_EQ(qv::ShortPortName(3004), "rfcomm4");
    // A pts port keeps its full path as its short name, because "pts/3" alone would not convert
    // back to a number.
    EXPECT_EQ(qv::ShortPortName(4003), "/dev/pts/3");
    EXPECT_EQ(qv::ShortPortName(0), "");
}

// The two lists are independent, so a port can exist without being found by the scan. Text
// conversion goes through the real functions, and opening always yields no line.
class FakePorts : public qv::SerialPorts {
public:
    std::vector<int> scanned;
    std::set<int> existing;
    std::vector<int> ScanPortNumbers() const override { return scanned; }
    bool PortExists(int n) const override { return existing.count(n) > 0; }
    std::string PortText(int n) const override { return qv::DevicePathOfPort(n); }
    int PortNumberFromText(const std::string& t) const override { return qv::PortNumberFromText(t); }
    std::unique_ptr<qv::ByteLine> OpenPort(int, qv::OpenError&) const override { return nullptr; }
};

TEST(ChoosePorts, SortsNumericallyNotByText) {
    FakePorts ports;
    ports.scanned = {1010, 1003, 1004};  // ttyUSB10, ttyUSB3, ttyUSB4
    // By text, ttyUSB10 would sort before ttyUSB3. The selection is an index into the sorted
    // numbers, so 1004 is at 1 although the scan gave it at 2.
    const qv::PortChoice c = qv::ChoosePorts(ports, 1004);
    EXPECT_EQ(c.numbers, (std::vector<int>{1003, 1004, 1010}));
    EXPECT_EQ(c.selected, 1);
}

TEST(ChoosePorts, RememberedPortOutsideListIsFirstEntryWhenGone) {
    FakePorts ports;
    ports.scanned = {1003, 2};
    // Port 7 is neither scanned nor existing, so it is not added and the selection falls back to
    // index 0.
    const qv::PortChoice c = qv::ChoosePorts(ports, 7);
    EXPECT_EQ(c.numbers, (std::vector<int>{2, 1003}));
    EXPECT_EQ(c.selected, 0);
}

TEST(ChoosePorts, RememberedTerminalIsAddedInOrderAndSelected) {
    FakePorts ports;
    ports.scanned = {4010, 1003, 2};
    // Existing but not scanned: 4007 is inserted between 1003 and 4010, which puts it at index 2.
    ports.existing = {4007};
    const qv::PortChoice c = qv::ChoosePorts(ports, 4007);
    EXPECT_EQ(c.numbers, (std::vector<int>{2, 1003, 4007, 4010}));
    EXPECT_EQ(c.selected, 2);
}

TEST(ChoosePorts, WithoutLastPortFilePort1IsPreferredButNeverAdded) {
    FakePorts ports;
    ports.scanned = {1000, 1};
    const qv::PortChoice withPort1 = qv::ChoosePorts(ports, std::nullopt);
    EXPECT_EQ(withPort1.numbers.at(withPort1.selected), 1);
    ports.scanned = {1000, 2};
    // Port 1 exists but was not scanned. Unlike a remembered port it is not inserted, so the first
    // entry is selected.
    ports.existing = {1};
    const qv::PortChoice c = qv::ChoosePorts(ports, std::nullopt);
    EXPECT_EQ(c.numbers, (std::vector<int>{2, 1000}));
    EXPECT_EQ(c.selected, 0);
}

TEST(ChoosePorts, EmptyListSelectsNothing) {
    FakePorts ports;
    // With no entries the selection is -1, which must not be used as an index.
    EXPECT_EQ(qv::ChoosePorts(ports, 4007).selected, -1);
    ports.existing = {4007};
    const qv::PortChoice c = qv::ChoosePorts(ports, 4007);
    EXPECT_EQ(c.numbers, (std::vector<int>{4007}));
    EXPECT_EQ(c.selected, 0);
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(m_scratch.Made());
        m_dir = m_scratch.Path();
    }
    qvtest::ScratchFolder m_scratch{"qv-ports"};
    std::string m_dir;
};

TEST_F(TempDir, LastPortFileLayout) {
    const std::vector<unsigned char> bytes = qv::EncodeLastPortFile(4007, {1, 1000});
    // Each number takes four bytes, low byte first, the last port before the list: 4007 is 0x0FA7,
    // giving A7 0F 00 00, and 1000 is 0x03E8, giving E8 03 00 00.
    const std::vector<unsigned char> expected = {0xA7, 0x0F, 0, 0, 1, 0, 0, 0, 0xE8, 0x03, 0, 0};
    EXPECT_EQ(bytes, expected);

    const std::string path = m_dir + "/Quarvix.com";
    ASSERT_TRUE(qv::WriteLastPortFile(path, 4007, {1, 1000}));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, expected);
    int port = 0;
    ASSERT_TRUE(qv::ReadLastPortFile(path, port));
    EXPECT_EQ(port, 4007);
}

TEST_F(TempDir, ShortOrMissingLastPortFileCountsAsMissing) {
    int port = 99;
    EXPECT_FALSE(qv::ReadLastPortFile(m_dir + "/none.com", port));
    const std::string path = m_dir + "/Quarvix.com";
    // The length is passed explicitly because the text holds zero bytes. Three bytes are one short
    // of a number.
    std::ofstream(path, std::ios::binary) << std::string("\x07\x00\x00", 3);
    EXPECT_FALSE(qv::ReadLastPortFile(path, port));
    // Both failed reads leave the caller's value as it was, so a default set beforehand survives.
    EXPECT_EQ(port, 99);
    const unsigned char negative[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(qv::DecodeLastPortFile(negative, 4, port));
    // Decoding succeeds even for a number that names no port, so success alone does not make the
    // value usable.
    EXPECT_EQ(port, -1);
}

}  // namespace
