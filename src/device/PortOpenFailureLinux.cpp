// The facts behind a failed open that only a Linux system shows: who holds
// the device (/proc), whether ModemManager or brltty runs, the device's group.
#include "device/PortOpenFailure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "device/PortDescriptions.h"
#include "platform/RegularFile.h"

namespace qv {

namespace {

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

}  // namespace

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
        facts.modemManagerRuns = !FindProgram(kModemManagerProgram, procRoot).empty();
        facts.brlttyRuns = !FindProgram(kBrlttyProgram, procRoot).empty();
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

}  // namespace qv
