// The platform services on Windows: the shell's known folders for the
// program's files (the rules are WindowsFolderFacts in FileFolders.h),
// folders created with their parents, the executable's folder.
#include "platform/Platform.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace qv {

namespace {

std::string KnownFolder(WindowsKnownFolder id) {
    const KNOWNFOLDERID* folder = nullptr;
    switch (id) {
    case WindowsKnownFolder::RoamingAppData: folder = &FOLDERID_RoamingAppData; break;
    case WindowsKnownFolder::Documents: folder = &FOLDERID_Documents; break;
    case WindowsKnownFolder::Pictures: folder = &FOLDERID_Pictures; break;
    case WindowsKnownFolder::Profile: folder = &FOLDERID_Profile; break;
    }
    PWSTR path = nullptr;
    std::string text;
    // KF_FLAG_DONT_VERIFY: a redirected folder on a share that is offline
    // now still names the user's folder; it is looked at before use.
    if (folder && SUCCEEDED(SHGetKnownFolderPath(*folder, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        text = std::filesystem::path(path).u8string();
    CoTaskMemFree(path);
    return text;
}

std::string Variable(const char* name) {
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    std::vector<wchar_t> buf(512);
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(wide.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::string();
        if (n < buf.size()) return std::filesystem::path(buf.data()).u8string();
        if (buf.size() > 32768) return std::string();
        buf.resize(n + 1);
    }
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::u8path(path), error);
}

}  // namespace

const char* PlatformName() { return "Windows"; }

FolderFacts GatherFolderFacts() {
    WindowsFolderSources sources;
    std::error_code error;
    sources.workingFolder = std::filesystem::current_path(error).make_preferred().u8string();
    sources.exeFolder = ExecutableFolder();
    sources.knownFolder = KnownFolder;
    sources.variable = Variable;
    sources.isFile = IsFile;
    sources.isFolder = IsFolder;
    return WindowsFolderFacts(sources);
}

bool MakeFolder(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::u8path(path);
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

std::string ExecutableFolder() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return std::string();
        if (n < buf.size()) return std::filesystem::path(buf.data()).parent_path().u8string();
        if (buf.size() > 32768) return std::string();
        buf.resize(buf.size() * 2);
    }
}

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(path), error);
    return error ? path : absolute.u8string();
}

std::unique_ptr<DemoInstrument> StartDemoInstrument(std::string& problem) {
    // The simulator program serves a pseudo-terminal, which Windows does not
    // have: the demo runs on the instrument built into the program, and
    // there is nothing to tell.
    problem.clear();
    return nullptr;
}

std::string FindCompanionProgram(const std::string& name, const std::string& exeFolder, const char*) {
    std::error_code error;
    const std::string candidate = PathInFolder(exeFolder, name + ".exe");
    return !exeFolder.empty() && std::filesystem::is_regular_file(std::filesystem::u8path(candidate), error)
               ? candidate
               : std::string();
}

// The system pages a buffer as it pleases.
void AdviseLargeBuffer(void*, std::size_t) {}

}  // namespace qv
