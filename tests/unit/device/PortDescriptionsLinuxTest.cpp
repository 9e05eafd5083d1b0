// What the port list says of each device, read from a fixture laid out as
// the kernel's sysfs tree and BlueZ's store of known devices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "device/PortDescriptions.h"
#include "device/PortNames.h"
#include "device/SerialPorts.h"

namespace {

// Builds a private folder tree for each test and points both lookup roots into it, so the
// descriptions come from the fixture and not from the devices of the machine.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the generated name over
        // the X's.
        char dir[] = "/tmp/qv_sysfs_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_root = dir;
        m_roots.sysClassTty = m_root + "/sys/class/tty";
        m_roots.bluetoothStore = m_root + "/bluetooth";
        Folder("sys/class/tty");
        Folder("bluetooth");
    }
    void TearDown() override { (void)std::system(("rm -rf '" + m_root + "'").c_str()); }

    void Folder(const std::string& relative) {
        ASSERT_EQ(std::system(("mkdir -p '" + m_root + "/" + relative + "'").c_str()), 0);
    }
    void File(const std::string& relative, const std::string& text) {
        // The path must contain a slash: the part before the last one is created as the folder,
        // the rest is the file's name.
        const std::size_t slash = relative.find_last_of('/');
        Folder(relative.substr(0, slash));
        std::ofstream(m_root + "/" + relative, std::ios::binary) << text;
    }
    // A USB device with its interface and, below that, the tty's device.
    void UsbDevice(const std::string& tty, const std::string& usb, const char* product, const char* maker,
                   bool usbSerialLevel) {
        const std::string device = "sys/devices/pci0000:00/usb1/" + usb;
        File(device + "/idVendor", "10c4\n");
        File(device + "/idProduct", "ea60\n");
        // A null text leaves the file out, as with a device that reports no such string.
        if (product) File(device + "/product", product);
        if (maker) File(device + "/manufacturer", maker);
        std::string ttyDevice = device + "/" + usb + ":1.0";
        // With this level the link ends two folders below the USB device, otherwise one. The
        // lookup therefore has to climb until it finds the device's files, not a fixed number of
        // steps.
        if (usbSerialLevel) ttyDevice += "/" + tty;
        Folder(ttyDevice);
        Folder("sys/class/tty/" + tty);
        // The link needs its tty folder to exist first. Its target lies in another branch of the
        // tree, so the parents that count are those of the target, not those of the link.
        ASSERT_EQ(symlink((m_root + "/" + ttyDevice).c_str(), (m_roots.sysClassTty + "/" + tty + "/device").c_str()), 0);
    }

    std::string m_root;
    qv::PortInfoRoots m_roots;
};

// Each device lacks one more piece of information than the one before: product and maker, product
// alone, maker alone, then only the two ids. Without a device link the kind of name decides.
TEST_F(FakeSysfs, UsbDevicesAreNamedByProductAndMaker) {
    UsbDevice("ttyUSB0", "1-2", "CP2102 USB to UART Bridge Controller\n", "Silicon Labs\n", true);
    UsbDevice("ttyACM0", "1-3", "Quarvix DSO\n", nullptr, false);
    UsbDevice("ttyUSB1", "1-4", nullptr, "FTDI\n", true);
    UsbDevice("ttyUSB2", "1-5", nullptr, nullptr, true);
    Folder("sys/class/tty/ttyUSB3");  // no device link at all
    Folder("sys/class/tty/ttyACM4");

    struct Case {
        const char* tty;
        const char* text;
    } cases[] = {
        {"ttyUSB0", "CP2102 USB to UART Bridge Controller (Silicon Labs)"},
        {"ttyACM0", "Quarvix DSO"},
        {"ttyUSB1", "FTDI"},
        {"ttyUSB2", "USB device 10c4:ea60"},
        {"ttyUSB3", "USB serial adapter"},
        {"ttyACM4", "USB modem-class serial device"},
        {"ttyS0", "Built-in serial port"},
        {"tty1", ""},
        {"../ttyUSB0", ""},
    };
    // ttyS0 has no folder in the fixture and is described by its name alone. A name that climbs
    // out of the folder gets an empty text although the device it leads to exists.
    for (const Case& c : cases) EXPECT_EQ(qv::DescribeTtyDevice(m_roots, c.tty), c.text) << c.tty;
}

TEST_F(FakeSysfs, BoundBluetoothLinksAreNamedFromTheStoreOfKnownDevices) {
    // The address is in lower case here and in upper case in the store, so it has to be converted
    // before the lookup.
    File("sys/class/tty/rfcomm0/address", "98:d3:31:f5:a2:b4\n");
    File("bluetooth/00:1A:7D:DA:71:13/98:D3:31:F5:A2:B4/info", "[LinkKey]\nKey=00\n[General]\nName=Quarvix Scope\nTrusted=true\n");
    File("sys/class/tty/rfcomm1/address", "00:11:22:33:44:55\n");
    // A cached device is a plain file named by its address, not a folder with an info file in it.
    // It is the only source of a name for this link.
    File("bluetooth/00:1A:7D:DA:71:13/cache/00:11:22:33:44:55", "[General]\nName=HC-06\n");
    // Nothing in the store matches, so the address itself is shown, in upper case. The next two
    // entries have no usable address and fall back to a general text.
    File("sys/class/tty/rfcomm2/address", "66:77:88:99:aa:bb\n");
    File("sys/class/tty/rfcomm3/address", "not an address\n");
    Folder("sys/class/tty/rfcomm4");
    // A name in another group is not the device's name.
    File("sys/class/tty/rfcomm5/address", "01:02:03:04:05:06\n");
    File("bluetooth/00:1A:7D:DA:71:13/01:02:03:04:05:06/info", "[Other]\nName=wrong\n");

    struct Case {
        const char* tty;
        const char* text;
    } cases[] = {
        {"rfcomm0", "Bluetooth: Quarvix Scope"},
        {"rfcomm1", "Bluetooth: HC-06"},
        {"rfcomm2", "Bluetooth 66:77:88:99:AA:BB"},
        {"rfcomm3", "Bluetooth serial link"},
        {"rfcomm4", "Bluetooth serial link"},
        {"rfcomm5", "Bluetooth 01:02:03:04:05:06"},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::DescribeTtyDevice(m_roots, c.tty), c.text) << c.tty;
}

TEST_F(FakeSysfs, ListEntriesShowShortNameAndDescriptionAndParseBack) {
    UsbDevice("ttyUSB0", "1-2", "Quarvix DSO\n", "Orvel\n", true);
    qv::LinuxSerialPorts ports(m_roots, m_root + "/proc");
    const std::string entry = ports.PortText(1000);
    EXPECT_EQ(entry, "ttyUSB0 \xE2\x80\x93 Quarvix DSO (Orvel)");
    // The description is only for reading: the number must come back from the short name in front
    // of the dash.
    EXPECT_EQ(ports.PortNumberFromText(entry), 1000);
    EXPECT_EQ(ports.PortLocation(1000), "/dev/ttyUSB0");
    // Terminals keep their path: there is nothing to describe.
    EXPECT_EQ(ports.PortText(4003), "/dev/pts/3");
    // A negative number belongs to no port and gives an empty text.
    EXPECT_EQ(ports.PortText(-1), "");
}

// A device reports whatever its firmware holds: the list gets one short,
// printable line of valid UTF-8 from it.
TEST(CleanDeviceText, HostileTextsBecomeOneShortPrintableLine) {
    // Spaces at the ends go and a tab inside becomes one space. Control characters and invalid
    // UTF-8 give one question mark per byte, so the three bytes of a surrogate give three. The C1
    // control is well-formed but is still replaced, by two. The string with a zero inside needs
    // its length of 10, or it would end after "nul".
    struct Case {
        std::string raw;
        std::string clean;
    } cases[] = {
        {"Quarvix DSO\n", "Quarvix DSO"},
        {"  padded \t name \r\n", "padded   name"},
        {std::string("nul\0inside", 10), "nul?inside"},
        {"bell\a and escape \x1b[31m", "bell? and escape ?[31m"},
        {"M\xC3\xBCller GmbH", "M\xC3\xBCller GmbH"},          // valid UTF-8 stays
        {"bad \xC3 byte", "bad ? byte"},                       // a lone lead byte
        {"over \xC0\xAF long", "over ?? long"},                // an overlong '/'
        {"surrogate \xED\xA0\x80", "surrogate ???"},
        {"c1 \xC2\x9B control", "c1 ?? control"},
        {"", ""},
        {"\n\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qv::CleanDeviceText(c.raw), c.clean) << c.raw;

    const std::string longName(300, 'x');
    // 48 is the limit when the caller gives none.
    EXPECT_EQ(qv::CleanDeviceText(longName).size(), 48u);
    // Cut before a two-byte character rather than through it.
    std::string accents;
    for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";
    // The limit counts bytes: three characters take six, and the seventh byte would be half of the
    // fourth, so it is left out.
    const std::string cut = qv::CleanDeviceText(accents, 7);
    EXPECT_EQ(cut, "\xC3\xA9\xC3\xA9\xC3\xA9");
}

}  // namespace
