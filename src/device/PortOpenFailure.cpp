#include "device/PortOpenFailure.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "device/PortDescriptions.h"
#include "settings/RegularFile.h"

namespace qv {

namespace {

// The services that take serial ports by themselves, and what to do.
struct PortTaker {
    const char* program;
    const char* what;
    const char* remedy;
};

constexpr PortTaker kModemManager = {
    "ModemManager", "the modem service, which tries every new serial port",
    "Stop it while you use the instrument (sudo systemctl stop ModemManager), or keep it away from "
    "this device with a udev rule setting ENV{ID_MM_DEVICE_IGNORE}=\"1\"."};
constexpr PortTaker kBrltty = {
    "brltty", "the braille display service, which claims many USB serial adapters",
    "Without a braille display it can go: sudo apt remove brltty, then plug the instrument in again."};

bool AllDigits(const char* text) {
    if (!*text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

std::string CommandName(const std::string& procRoot, const std::string& pid) {
    std::FILE* f = OpenRegularFileStream(procRoot + "/" + pid + "/comm");
    if (!f) return std::string();
    char text[64] = {0};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    return CleanDeviceText(std::string(text, got), 32);
}

template <typename Visit>
void ForEachProcess(const std::string& procRoot, Visit visit) {
    DIR* dir = opendir(procRoot.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (AllDigits(entry->d_name)) visit(std::string(entry->d_name));
    }
    closedir(dir);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The process that holds a lock on the device, from the kernel's table of
// locks (procRoot/locks: "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF",
// the numbers of the file system in hex); 0 when none is listed. A program
// with the port open is not always the one that holds it.
long LockHolder(const std::string& procRoot, const struct stat& device) {
    std::FILE* f = OpenRegularFileStream(procRoot + "/locks");
    if (!f) return 0;
    long holder = 0;
    char line[256];
    while (!holder && std::fgets(line, sizeof line, f)) {
        if (std::strstr(line, "->")) continue;  // a waiter, not a holder
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(line, "%*s %*s %*s %*s %ld %x:%x:%lu", &pid, &major, &minor, &inode) != 4) continue;
        if (pid > 0 && major == major(device.st_dev) && minor == minor(device.st_dev) && inode == device.st_ino)
            holder = pid;
    }
    std::fclose(f);
    return holder;
}

const PortTaker* TakerNamed(const std::string& program) {
    if (program == kModemManager.program) return &kModemManager;
    if (program == kBrltty.program) return &kBrltty;
    return nullptr;
}

std::string TakerSentence(const PortTaker& taker, const std::string& path, bool certain) {
    const std::string program = taker.program;
    if (certain) return program + " (" + taker.what + ") has taken " + path + ". " + taker.remedy;
    return program + " is running and may be the one: " + taker.what + ". " + taker.remedy;
}

std::string SystemText(int error) {
    return error ? std::string(std::strerror(error)) : std::string("unknown reason");
}

}  // namespace

OpenFault FaultOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return OpenFault::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFault::NoPermission;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFault::Busy;
    case ENOTTY:
        return OpenFault::NotSerial;
    default:
        return OpenFault::Other;
    }
}

std::vector<PortHolder> FindPortHolders(const std::string& devicePath, const std::string& procRoot) {
    std::vector<PortHolder> holders;
    struct stat device {};
    if (devicePath.empty() || stat(devicePath.c_str(), &device) != 0) return holders;
    const std::string self = std::to_string(static_cast<long>(getpid()));
    ForEachProcess(procRoot, [&](const std::string& pid) {
        if (pid == self) return;
        const std::string fdFolder = procRoot + "/" + pid + "/fd";
        DIR* fds = opendir(fdFolder.c_str());
        if (!fds) return;  // another user's process
        bool holds = false;
        while (const dirent* fd = readdir(fds)) {
            if (!AllDigits(fd->d_name)) continue;
            struct stat target {};
            // stat follows the link to the open file itself.
            if (stat((fdFolder + "/" + fd->d_name).c_str(), &target) == 0 && SameFile(target, device)) {
                holds = true;
                break;
            }
        }
        closedir(fds);
        if (holds) holders.push_back({std::strtol(pid.c_str(), nullptr, 10), CommandName(procRoot, pid)});
    });
    // The lock's holder is named first, seen among the others or not.
    const long locker = LockHolder(procRoot, device);
    if (locker > 0 && locker != static_cast<long>(getpid())) {
        auto it = std::find_if(holders.begin(), holders.end(), [locker](const PortHolder& h) { return h.pid == locker; });
        PortHolder first = it != holders.end() ? *it : PortHolder{locker, CommandName(procRoot, std::to_string(locker))};
        if (it != holders.end()) holders.erase(it);
        holders.insert(holders.begin(), first);
    }
    return holders;
}

std::vector<long> FindProgram(const std::string& program, const std::string& procRoot) {
    std::vector<long> pids;
    ForEachProcess(procRoot, [&](const std::string& pid) {
        if (CommandName(procRoot, pid) == program) pids.push_back(std::strtol(pid.c_str(), nullptr, 10));
    });
    return pids;
}

OpenFacts GatherOpenFacts(const std::string& devicePath, const OpenError& error, const std::string& procRoot) {
    OpenFacts facts;
    facts.group = "dialout";
    if (error.fault == OpenFault::Busy) facts.holders = FindPortHolders(devicePath, procRoot);
    if (error.fault == OpenFault::Busy || error.fault == OpenFault::Missing) {
        facts.modemManagerRuns = !FindProgram(kModemManager.program, procRoot).empty();
        facts.brlttyRuns = !FindProgram(kBrltty.program, procRoot).empty();
    }
    if (error.fault == OpenFault::NoPermission) {
        // A node its group may read and write names the group to join (uucp
        // on some systems); a terminal's "tty" group lets no one in.
        struct stat st {};
        if (stat(devicePath.c_str(), &st) == 0 && (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP)) {
            if (const group* g = getgrgid(st.st_gid)) {
                const std::string name = CleanDeviceText(g->gr_name, 32);
                if (!name.empty() && name != "root") facts.group = name;
            }
        }
    }
    return facts;
}

std::string ExplainOpenFailure(const std::string& portText, const std::string& devicePath,
                               const OpenError& error, const OpenFacts& facts) {
    const std::string& path = devicePath;
    switch (error.fault) {
    case OpenFault::None:
        return std::string();
    case OpenFault::NoName:
        if (CleanDeviceText(portText).empty()) return "No port is chosen. Pick one from the list, or type one such as /dev/ttyUSB0.";
        return "\"" + CleanDeviceText(portText) +
               "\" is not a serial port name. Pick a port from the list, or type one such as /dev/ttyUSB0 or COM1.";
    case OpenFault::Missing: {
        std::string text = "There is no " + path + ". Check that the instrument is plugged in and switched on";
        text += path.find("rfcomm") != std::string::npos ? ", and that the Bluetooth link is bound (rfcomm bind)."
                                                         : ".";
        if (facts.brlttyRuns && path.find("ttyUSB") != std::string::npos)
            text += "\n\nbrltty is running: it can take a USB serial adapter away as soon as it appears. " +
                    std::string(kBrltty.remedy);
        return text;
    }
    case OpenFault::NoPermission:
        return "You may not use " + path + ": serial ports belong to the \"" + facts.group +
               "\" group. Add yourself to it with\n\n    sudo usermod -aG " + facts.group +
               " $USER\n\nthen log out and log in again.";
    case OpenFault::Busy: {
        for (const PortHolder& holder : facts.holders) {
            if (const PortTaker* taker = TakerNamed(holder.program)) return TakerSentence(*taker, path, true);
        }
        if (!facts.holders.empty()) {
            const PortHolder& holder = facts.holders.front();
            const std::string name = holder.program.empty() ? std::string("A program") : holder.program;
            return name + " (process " + std::to_string(holder.pid) + ") is using " + path +
                   ". Close it, then press Connect again.";
        }
        std::string text = path + " is in use by another program. \"fuser -v " + path +
                           "\" names it (with sudo for other users' programs); close it, then press Connect again.";
        if (facts.modemManagerRuns) text += "\n\n" + TakerSentence(kModemManager, path, false);
        if (facts.brlttyRuns) text += "\n\n" + TakerSentence(kBrltty, path, false);
        return text;
    }
    case OpenFault::NotSerial:
        return path + " is not a serial port.";
    case OpenFault::Other:
        break;
    }
    return path + " could not be opened (" + SystemText(error.error) + ").";
}

}  // namespace qv
