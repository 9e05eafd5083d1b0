// What a tty device is, from sysfs and BlueZ's store: Linux only.
#include "device/PortDescriptions.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include "platform/RegularFile.h"

namespace qv {

namespace {

// Sysfs attributes are a line or two; a fixture may hold anything.
constexpr std::size_t kAttributeLimit = 512;
// A USB interface sits a few levels below its device; the walk stops well
// before the root of the tree.
constexpr int kLevelsToUsbDevice = 6;

std::string ReadSmallFile(const std::string& path) {
    std::FILE* f = OpenRegularFileStream(path);
    if (!f) return std::string();
    char buffer[kAttributeLimit];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    return std::string(buffer, got);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return std::string();
    return path.substr(0, slash);
}

// The USB device above a tty's device link: the first folder up the
// resolved path that has the USB device attributes.
std::string UsbDeviceFolder(const std::string& ttyFolder) {
    char resolved[PATH_MAX];
    if (!realpath((ttyFolder + "/device").c_str(), resolved)) return std::string();
    std::string folder = resolved;
    for (int level = 0; level < kLevelsToUsbDevice && !folder.empty(); ++level) {
        if (IsFile(folder + "/idVendor")) return folder;
        folder = Parent(folder);
    }
    return std::string();
}

std::string Attribute(const std::string& folder, const char* name) {
    return CleanDeviceText(ReadSmallFile(folder + "/" + name));
}

std::string DescribeUsb(const std::string& ttyFolder) {
    const std::string device = UsbDeviceFolder(ttyFolder);
    if (device.empty()) return std::string();
    const std::string product = Attribute(device, "product");
    const std::string maker = Attribute(device, "manufacturer");
    if (!product.empty() && !maker.empty()) return product + " (" + maker + ")";
    if (!product.empty()) return product;
    if (!maker.empty()) return maker;
    const std::string vendor = Attribute(device, "idVendor");
    const std::string id = Attribute(device, "idProduct");
    if (vendor.empty()) return "USB device";
    return "USB device " + vendor + ":" + id;
}

// "aa:bb:cc:dd:ee:ff" -> "AA:BB:CC:DD:EE:FF"; empty when it is no address.
std::string BluetoothAddress(const std::string& raw) {
    std::string text = CleanDeviceText(raw, 32);
    if (text.size() != 17) return std::string();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool colon = i % 3 == 2;
        if (colon ? text[i] != ':' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return std::string();
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}

// The "Name=" line of the [General] group of a BlueZ store file.
std::string NameInStoreFile(const std::string& path) {
    std::FILE* f = OpenRegularFileStream(path);
    if (!f) return std::string();
    std::string name;
    bool general = false;
    char line[kAttributeLimit];
    while (std::fgets(line, sizeof line, f)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty() && text[0] == '[') general = text == "[General]";
        else if (general && text.compare(0, 5, "Name=") == 0) {
            name = CleanDeviceText(text.substr(5));
            break;
        }
    }
    std::fclose(f);
    return name;
}

// BlueZ keeps what it knows of a device per adapter: <adapter>/<address>/info
// for paired devices, <adapter>/cache/<address> for any it has seen.
std::string BluetoothName(const std::string& store, const std::string& address) {
    DIR* dir = opendir(store.c_str());
    if (!dir) return std::string();
    std::string name;
    while (const dirent* entry = readdir(dir)) {
        const std::string adapter = entry->d_name;
        if (adapter.empty() || adapter[0] == '.') continue;
        name = NameInStoreFile(store + "/" + adapter + "/" + address + "/info");
        if (name.empty()) name = NameInStoreFile(store + "/" + adapter + "/cache/" + address);
        if (!name.empty()) break;
    }
    closedir(dir);
    return name;
}

std::string DescribeRfcomm(const PortInfoRoots& roots, const std::string& ttyFolder) {
    const std::string address = BluetoothAddress(ReadSmallFile(ttyFolder + "/address"));
    if (address.empty()) return "Bluetooth serial link";
    const std::string name = BluetoothName(roots.bluetoothStore, address);
    if (!name.empty()) return "Bluetooth: " + name;
    return "Bluetooth " + address;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::string DescribeTtyDevice(const PortInfoRoots& roots, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return std::string();
    const std::string folder = roots.sysClassTty + "/" + name;
    if (StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM")) {
        const std::string usb = DescribeUsb(folder);
        if (!usb.empty()) return usb;
        return StartsWith(name, "ttyACM") ? "USB modem-class serial device" : "USB serial adapter";
    }
    if (StartsWith(name, "rfcomm")) return DescribeRfcomm(roots, folder);
    if (StartsWith(name, "ttyS")) return "Built-in serial port";
    return std::string();
}

}  // namespace qv
