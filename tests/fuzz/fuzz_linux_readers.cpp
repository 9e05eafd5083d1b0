// What the port list and the failed-open messages read from the system, each
// file holding whatever the input gives: a USB device's sysfs attributes, an
// rfcomm link's address, BlueZ's store files, a ttyS port's UART type,
// /proc/<pid>/comm and /proc/locks. The readers take their roots as folders,
// so a fixture tree stands in for /sys, /var/lib/bluetooth and /proc and the
// input is written into its files. Every text that reaches the user is one
// short line of printable UTF-8; the holders found are the processes that
// are there.
//
// Input: the files' contents one after another, each ended by "~~\n"; a
// file the input does not reach is not there.
//   0-3  the USB device's product, manufacturer, idVendor, idProduct
//   4    rfcomm0's address
//   5, 6 BlueZ's info file and cache file for AA:BB:CC:DD:EE:FF
//   7    ttyS0's type
//   8    the comm of process 4242, which has the device open
//   9    /proc/locks, "@DEV@" standing for the device's major:minor:inode
//   10   the comm of process 4343, whose open files cannot be seen
#include <ftw.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "device/PortDescriptions.h"
#include "device/PortOpenFailure.h"
#include "device/SerialPorts.h"

namespace {

constexpr const char kSeparator[] = "~~\n";
constexpr const char kAddress[] = "AA:BB:CC:DD:EE:FF";
constexpr long kHolderPid = 4242, kHiddenPid = 4343;

const std::string& Root() {
    static const std::string root = qvfuzz::ScratchPath() + "-tree";
    return root;
}
std::string At(const std::string& path) { return Root() + path; }

void MakeFolders(const std::string& path) {
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = path.find('/', slash + 1);
        mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

void Put(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

const std::vector<std::string>& Files() {
    static const std::vector<std::string> files = {
        At("/sys/devices/usb1/1-1/product"),
        At("/sys/devices/usb1/1-1/manufacturer"),
        At("/sys/devices/usb1/1-1/idVendor"),
        At("/sys/devices/usb1/1-1/idProduct"),
        At("/sys/class/tty/rfcomm0/address"),
        At("/bt/00:11:22:33:44:55/") + kAddress + "/info",
        At("/bt/00:11:22:33:44:55/cache/") + kAddress,
        At("/sys/class/tty/ttyS0/type"),
        At("/proc/") + std::to_string(kHolderPid) + "/comm",
        At("/proc/locks"),
        At("/proc/") + std::to_string(kHiddenPid) + "/comm",
    };
    return files;
}

void MakeTree() {
    for (const std::string& file : Files()) MakeFolders(file.substr(0, file.rfind('/')));
    MakeFolders(At("/sys/devices/usb1/1-1/1-1:1.0"));
    MakeFolders(At("/sys/class/tty/ttyUSB0"));
    MakeFolders(At("/sys/class/tty/ttyACM0"));
    MakeFolders(At("/dev"));
    MakeFolders(At("/proc/") + std::to_string(kHolderPid) + "/fd");
    Put(At("/dev/ttyUSB0"), "");
    symlink(At("/sys/devices/usb1/1-1/1-1:1.0").c_str(), At("/sys/class/tty/ttyUSB0/device").c_str());
    symlink(At("/dev/ttyUSB0").c_str(), (At("/proc/") + std::to_string(kHolderPid) + "/fd/3").c_str());
}

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

struct TreeCleanup {
    ~TreeCleanup() { nftw(Root().c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS); }
};

// One line of printable, valid UTF-8, at most maxBytes long.
bool OneCleanLine(const std::string& text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        std::size_t n = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
        if (n == 0 || (n == 2 && c < 0xc2) || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += n;
    }
    return true;
}

qvfuzz::Bytes Parts(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& p : parts) all += p + kSeparator;
    return qvfuzz::ToBytes(all);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MakeTree();
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    const std::string address = std::string(kAddress) + "\n";
    qvfuzz::WriteSeed(dir, "usb-named", Parts({"CP2102 USB to UART\n", "Silicon Labs\n", "10c4\n", "ea60\n"}));
    qvfuzz::WriteSeed(dir, "usb-ids-only", Parts({"", "", "10c4\n", "ea60\n"}));
    qvfuzz::WriteSeed(dir, "usb-bad-utf8", Parts({"Pro\xff\xc3(duct\t\r\n", "\xe2\x82", "1\n", ""}));
    qvfuzz::WriteSeed(dir, "bluetooth-paired",
                      Parts({"", "", "", "", "aa:bb:cc:dd:ee:ff\n", "[General]\nName=Quarvix DSO\nClass=0x1f00\n"}));
    qvfuzz::WriteSeed(dir, "bluetooth-cached",
                      Parts({"", "", "", "", address, "[LinkKey]\nKey=00\n", "[General]\r\nName=QV 2\r\n"}));
    qvfuzz::WriteSeed(dir, "uart", Parts({"", "", "", "", "", "", "", "4\n"}));
    qvfuzz::WriteSeed(dir, "holders",
                      Parts({"", "", "", "", "", "", "", "0\n", "picocom\n",
                             "1: FLOCK  ADVISORY  WRITE 4343 @DEV@ 0 EOF\n2: -> FLOCK  ADVISORY  WRITE 4242 @DEV@ 0 EOF\n",
                             "ModemManager\n"}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TreeCleanup cleanup;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string>& files = Files();
    struct stat device {};
    if (stat(At("/dev/ttyUSB0").c_str(), &device) != 0) return 0;
    char deviceText[64];
    std::snprintf(deviceText, sizeof deviceText, "%02x:%02x:%lu", major(device.st_dev), minor(device.st_dev),
                  static_cast<unsigned long>(device.st_ino));

    std::size_t at = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::size_t end = at <= input.size() ? input.find(kSeparator, at) : std::string::npos;
        if (end == std::string::npos) {
            std::remove(files[f].c_str());
            at = input.size() + 1;
            continue;
        }
        std::string text = input.substr(at, end - at);
        if (f == 9)
            for (std::size_t p = text.find("@DEV@"); p != std::string::npos; p = text.find("@DEV@", p))
                text.replace(p, 5, deviceText);
        Put(files[f], text);
        at = end + sizeof kSeparator - 1;
    }

    qv::PortInfoRoots roots;
    roots.sysClassTty = At("/sys/class/tty");
    roots.bluetoothStore = At("/bt");
    roots.devFolder = At("/dev");
    for (const char* name : {"ttyUSB0", "ttyACM0", "rfcomm0", "ttyS0", "ttyUSB9"}) {
        const std::string description = qv::DescribeTtyDevice(roots, name);
        QVFUZZ_CHECK(OneCleanLine(description, 120));
    }
    const qv::LinuxSerialPorts ports(roots, At("/proc"));
    const std::vector<int> numbers = ports.ScanPortNumbers();
    QVFUZZ_CHECK(numbers.size() <= 4);
    for (const int n : numbers) QVFUZZ_CHECK(OneCleanLine(ports.PortText(n), 140));

    const std::string proc = At("/proc");
    const std::vector<qv::PortHolder> holders = qv::FindPortHolders(At("/dev/ttyUSB0"), proc);
    // The process with the device open is always found, and at most one
    // other: the lock's holder, whoever /proc/locks names.
    QVFUZZ_CHECK(std::any_of(holders.begin(), holders.end(), [](const qv::PortHolder& h) { return h.pid == kHolderPid; }));
    QVFUZZ_CHECK(holders.size() <= 2);
    for (const qv::PortHolder& h : holders) {
        QVFUZZ_CHECK(h.pid > 0 && h.pid != static_cast<long>(getpid()));
        QVFUZZ_CHECK(OneCleanLine(h.program, 32));
    }
    for (const char* program : {qv::kModemManagerProgram, qv::kBrlttyProgram})
        for (const long pid : qv::FindProgram(program, proc)) QVFUZZ_CHECK(pid == kHolderPid || pid == kHiddenPid);
    return 0;
}
