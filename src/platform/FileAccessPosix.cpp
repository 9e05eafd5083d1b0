#include "platform/FileAccess.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

int OpenRegularFileForReading(const std::string& path) {
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool FileSize(int fd, std::uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// 0666 lets the user's umask decide the mode, as for any newly created file.
int CreateFileForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int CreateNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int OpenSpecialFileForWriting(const std::string& path, bool& special) {
    struct stat st;
    special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (!special) return -1;
    // Without a reader a pipe's open would wait for one for ever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

long ReadFromFile(int fd, void* data, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd, data, n);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
}

long WriteToFile(int fd, const void* data, std::size_t n) {
    for (;;) {
        const ssize_t done = ::write(fd, data, n);
        if (done < 0 && errno == EINTR) continue;
        return static_cast<long>(done);
    }
}

bool SeekFile(int fd, std::uint64_t position) {
    return ::lseek(fd, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool SyncFile(int fd) { return ::fsync(fd) == 0; }

bool CloseFile(int fd) { return ::close(fd) == 0 || errno == EINTR; }

bool RenameOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

long ProcessNumber() { return static_cast<long>(::getpid()); }

bool LinkFile(const std::string& existing, const std::string& link) {
    return ::link(existing.c_str(), link.c_str()) == 0;
}

namespace {

std::string IdentityOf(const struct stat& st) {
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

}  // namespace

std::string FileIdentity(const std::string& path) {
    struct stat st {};
    // Through links: what a reader of the path would read. A link that
    // leads nowhere is the file a rename over the path replaces.
    if (::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0) return "file " + IdentityOf(st);
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!name.empty() && name != "." && name != ".." && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "name " + IdentityOf(st) + "/" + name;
    return "path " + path;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return true;
}

namespace {

// A small file of /proc, through the open that never waits.
bool ReadProcText(const std::string& path, std::string& text) {
    std::FILE* f = OpenRegularFileStream(path);
    if (f == nullptr) return false;
    char buffer[4096];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    text.assign(buffer, got);
    return got > 0;
}

// When the process started, in seconds since the epoch: its start in clock
// ticks after boot (the 22nd field of /proc/PID/stat, counted after the
// name, which may hold spaces and parentheses) plus the boot time.
bool ProcessStart(long pid, double& seconds) {
    std::string stat, system;
    if (!ReadProcText("/proc/" + std::to_string(pid) + "/stat", stat) || !ReadProcText("/proc/stat", system))
        return false;
    const std::size_t name = stat.rfind(')');
    if (name == std::string::npos) return false;
    const char* p = stat.c_str() + name + 1;
    // Fields 3 (state) to 22 (start time) follow the name.
    for (int field = 3; field < 22; ++field) {
        while (*p == ' ') ++p;
        while (*p != ' ' && *p != '\0') ++p;
    }
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(p, &end, 10);
    const std::size_t at = system.find("\nbtime ");
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (end == p || at == std::string::npos || hz <= 0) return false;
    const unsigned long long boot = std::strtoull(system.c_str() + at + 7, nullptr, 10);
    if (boot == 0) return false;
    seconds = static_cast<double>(boot) + static_cast<double>(ticks) / static_cast<double>(hz);
    return true;
}

// The boot time and the start ticks are whole seconds and ticks apart from
// the file's time, and the clock may have been set since boot: a start this
// close to the file's last write does not count as later.
constexpr double kStartSlackSeconds = 2.0;

}  // namespace

bool WriterHasEnded(const std::string& path, long pid) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (pid <= 0 || pid > static_cast<long>(INT_MAX)) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    double started = 0;
    if (!ProcessStart(pid, started)) return false;
    return started > static_cast<double>(st.st_mtime) + kStartSlackSeconds;
}

}  // namespace qv
