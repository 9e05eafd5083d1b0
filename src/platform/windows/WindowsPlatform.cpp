// The platform services on Windows. The program keeps every file in its
// working folder there, as it always has.
#include "platform/Platform.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace qv {

const char* PlatformName() { return "Windows"; }

FolderFacts GatherFolderFacts() {
    FolderFacts facts;
    std::error_code error;
    facts.startFolder = std::filesystem::current_path(error).u8string();
    facts.startFolderOnly = true;
    return facts;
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
    // The simulator serves a pseudo-terminal, which Windows does not have.
    problem = "--demo needs the instrument simulator, which runs on Linux only";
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
