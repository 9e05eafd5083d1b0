// The platform services on Linux: the XDG base directories and user
// folders, folders created with their parents, the executable's folder from
// /proc, the large-page hint.
#include "platform/Platform.h"
#include "platform/RegularFile.h"

#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <iterator>
#include <vector>

namespace qv {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    // A login without HOME still has a home in the password database.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return std::string();
}

std::string WorkingFolder() {
    std::vector<char> buf(4096);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) return buf.data();
        if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
        buf.resize(buf.size() * 2);
    }
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Through the open of every file the program reads: a pipe in place of
// user-dirs.dirs would otherwise hold the start until a writer came.
std::string ReadSmallFile(const std::string& path) {
    std::string text;
    std::FILE* in = OpenRegularFileStream(path);
    if (in == nullptr) return text;
    // user-dirs.dirs is a few hundred bytes; anything far larger is not it.
    constexpr std::size_t kLimit = 64 * 1024;
    text.resize(kLimit);
    text.resize(std::fread(&text[0], 1, kLimit, in));
    std::fclose(in);
    return text;
}

}  // namespace

const char* PlatformName() { return "Linux"; }

FolderFacts GatherFolderFacts() {
    FolderFacts facts;
    facts.startFolder = WorkingFolder();
    facts.startHoldsProgramFiles = !facts.startFolder.empty() &&
                                   (IsRegularFile(PathInFolder(facts.startFolder, "Quarvix.cfg")) ||
                                    IsRegularFile(PathInFolder(facts.startFolder, "Quarvix.com")));
    const std::string home = HomeFolder();
    facts.configHome = BaseFolder(std::getenv("XDG_CONFIG_HOME"), home, ".config");
    facts.dataHome = BaseFolder(std::getenv("XDG_DATA_HOME"), home, ".local/share");
    if (!facts.configHome.empty()) {
        const auto dirs = ParseUserDirs(ReadSmallFile(PathInFolder(facts.configHome, "user-dirs.dirs")), home);
        // A named folder that does not exist (yet) is no place to start a
        // dialog in; the home folder is.
        const auto existing = [&](const char* key) {
            const auto it = dirs.find(key);
            return it != dirs.end() && IsFolder(it->second) ? it->second : home;
        };
        facts.documentsFolder = existing("DOCUMENTS");
        facts.picturesFolder = existing("PICTURES");
    } else {
        facts.documentsFolder = facts.picturesFolder = home;
    }
    return facts;
}

bool MakeFolder(const std::string& path) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!IsFolder(part) && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsFolder(path);
}

std::string ExecutableFolder() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string();
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    const std::string here = WorkingFolder();
    return here.empty() ? path : PathInFolder(here, path);
}

void AdviseLargeBuffer(void* data, std::size_t bytes) {
    // Only the whole 2 MiB pages inside the buffer.
    constexpr std::uintptr_t kHuge = 2u << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = end & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace qv
