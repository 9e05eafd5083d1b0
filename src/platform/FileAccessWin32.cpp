/*
 * Carries out the file calls on Windows, where paths arrive as UTF-8 and the system wants UTF-16.
 * Each path goes through Wide first, and an empty result means that it cannot be used. Files are
 * then handled through C run-time descriptors, while renaming, linking, listing and identity go
 * straight to the system. The system calls report through GetLastError and not errno, so the code
 * sets errno itself where it translates their failures.
 */
#include "platform/FileAccess.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace qv {

namespace {

// Windows file names are UTF-16; ours come as UTF-8.
std::wstring Wide(const std::string& path) {
    if (path.empty()) return std::wstring();
    // The first call only measures. The length is passed explicitly, so n counts no closing zero:
    // "é.log" is 6 bytes and gives 5 units. Invalid UTF-8 gives 0 and so an empty string, instead
    // of a path with replaced characters that might name another file.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                                      nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), &out[0], n);
    return out;
}

// Binary mode always: the run-time's default text mode would turn every
// byte 10 into 13 10. Not inherited by programs this one starts.
int OpenWide(const std::string& path, int flags) {
    const std::wstring wide = Wide(path);
    // A zero inside the path would end it early at c_str() and open a file other than the one
    // named.
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos) {
        errno = ENOENT;
        return -1;
    }
    return ::_wopen(wide.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// The C library's number for a failed CreateFileW.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    // Codes not listed still give a definite errno, so no failed open leaves an old value behind.
    default:
        return EIO;
    }
}

// One call moves at most this much: the run-time counts in int.
constexpr std::size_t kLargestTransfer = 1u << 30;

}  // namespace

// Checks twice: the attributes rule out a folder before the open, and the type of the opened
// handle rules out devices after it. The caller owns the descriptor returned and closes it with
// CloseFile.
int OpenRegularFileForReading(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos) {
        errno = ENOENT;
        return -1;
    }
    // A folder would need FILE_FLAG_BACKUP_SEMANTICS to open and fails as
    // "access denied" without it; its attributes tell it apart first.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // A failed attribute query is passed over here, because the open below then reports the
    // reason.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return -1;
    }
    // Sharing for writing lets a file be read while its writer still has it open. Deletion is not
    // shared, so the file cannot be removed or replaced by a rename until the descriptor is
    // closed.
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return -1;
    }
    // A pipe, console or device (COM1, NUL, \\.\pipe\...) is no file.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = EINVAL;
        return -1;
    }
    // On success the descriptor takes over the handle, and closing it closes both. Only on failure
    // must the handle be closed here.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

bool FileSize(int fd, std::uint64_t& size) {
    // The 64-bit form, so that sizes of 2 GB and more are reported correctly.
    struct _stat64 st {};
    if (::_fstat64(fd, &st) != 0 || st.st_size < 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

int CreateFileForWriting(const std::string& path) {
    return OpenWide(path, _O_WRONLY | _O_CREAT | _O_TRUNC);
}

int CreateNewFile(const std::string& path) {
    return OpenWide(path, _O_WRONLY | _O_CREAT | _O_EXCL);
}

int OpenSpecialFileForWriting(const std::string&, bool& special) {
    special = false;
    return -1;
}

long ReadFromFile(int fd, void* data, std::size_t n) {
    // A larger request is cut to 1 GiB and returns a short count, so a caller that needs all n
    // bytes must loop: 3 GiB take at least three calls.
    return ::_read(fd, data, static_cast<unsigned>(n < kLargestTransfer ? n : kLargestTransfer));
}

long WriteToFile(int fd, const void* data, std::size_t n) {
    return ::_write(fd, data, static_cast<unsigned>(n < kLargestTransfer ? n : kLargestTransfer));
}

bool SeekFile(int fd, std::uint64_t position) {
    return ::_lseeki64(fd, static_cast<__int64>(position), SEEK_SET) >= 0;
}

bool SyncFile(int fd) { return ::_commit(fd) == 0; }

bool CloseFile(int fd) { return ::_close(fd) == 0; }

bool RenameOver(const std::string& from, const std::string& to) {
    const std::wstring a = Wide(from), b = Wide(to);
    if (a.empty() || b.empty()) return false;
    // Without the replace flag the move fails when the target exists. Copying is not allowed for,
    // so a move to another volume fails instead of turning into a copy that could stop halfway.
    if (MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = EACCES;
    return false;
}

bool RemoveFile(const std::string& path) {
    const std::wstring wide = Wide(path);
    return !wide.empty() && ::_wunlink(wide.c_str()) == 0;
}

long ProcessNumber() { return static_cast<long>(GetCurrentProcessId()); }

bool LinkFile(const std::string& existing, const std::string& link) {
    const std::wstring a = Wide(existing), b = Wide(link);
    if (a.empty() || b.empty()) {
        errno = ENOENT;
        return false;
    }
    // CreateHardLinkW takes the new name first, the reverse of this function's order.
    if (CreateHardLinkW(b.c_str(), a.c_str(), nullptr)) return true;
    // Every failure but a missing file or folder reads as EPERM, a link name already in use
    // included.
    errno = GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EPERM;
    return false;
}

// The prefixes "file", "name" and "path" keep the three kinds of identity from ever matching each
// other. A path's text changes from "name" to "file" once the file is made, so compare only texts
// taken while the file's existence has not changed.
std::string FileIdentity(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos) return "path " + path;
    // An existing file (or folder) by its volume and index, which every name
    // and link of it shares; opened for its attributes only, beside anyone.
    const HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL got = GetFileInformationByHandle(handle, &info);
        CloseHandle(handle);
        // The index comes in two halves: high 1 and low 5 join to 4294967301.
        if (got)
            return "file " + std::to_string(info.dwVolumeSerialNumber) + ":" +
                   std::to_string((static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    }
    // A name yet to be made: its full path, "." and ".." resolved and the
    // separators made one, in one case as NTFS compares names.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return "path " + path;
    // The measuring call counts the closing zero and the second does not: "C:\a" gives n = 5 and
    // written = 4.
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    // A result of n or more means that the path has grown between the calls, as when the working
    // folder changes, and the buffer was not filled.
    if (written == 0 || written >= n) return "path " + path;
    full.resize(written);
    CharUpperBuffW(&full[0], static_cast<DWORD>(full.size()));
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(full.size()), nullptr, 0, nullptr,
                                          nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, full.data(), static_cast<int>(full.size()), &text[0], bytes, nullptr, nullptr);
    return "name " + text;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    const std::wstring wide = Wide((folder.empty() ? std::string(".") : folder) + "\\*");
    if (wide.empty()) return false;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(wide.c_str(), &found);
    // Nothing matching, as in an empty drive root that has no "." entry, is an empty folder and
    // not a failure.
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const int n = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0,
                                          nullptr, nullptr);
        if (n <= 0) continue;
        std::string text(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), &text[0], n, nullptr, nullptr);
        // Names are added to what the list already holds; it is not cleared first.
        names.push_back(text);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}

namespace {

// Two seconds in FILETIME units of 100 ns: a start this close to the file's
// last write does not count as later.
constexpr unsigned long long kStartSlack = 2ull * 10000000ull;

// Joins the halves into one number, so that times can be compared and the slack added.
unsigned long long Ticks(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

// Answers true only on evidence that the writer is gone, so each doubtful case returns false. For
// a file last written at second 100, a process started at 101.5 may still be the writer; one
// started at 103 cannot be, and has been given the number again.
bool WriterHasEnded(const std::string& path, long pid) {
    const std::wstring wide = Wide(path);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &attributes)) return false;
    // The attributes are those of a link itself, not of its target, so links are refused along
    // with folders.
    if ((attributes.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return false;
    if (pid <= 0) return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // Any other error, such as access denied, means that a process may well be running under that
    // number.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
    DWORD code = 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    bool ended = false;
    // An ended process can still be opened while someone holds a handle to it, so its exit code is
    // asked for. One that ended with the very value of STILL_ACTIVE looks alive here and is judged
    // by its start time.
    if (GetExitCodeProcess(process, &code) && code != STILL_ACTIVE)
        ended = true;
    else if (GetProcessTimes(process, &created, &exited, &kernel, &user))
        ended = Ticks(created) > Ticks(attributes.ftLastWriteTime) + kStartSlack;
    CloseHandle(process);
    return ended;
}

}  // namespace qv
