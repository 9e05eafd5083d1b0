/*
 * Names a file in the temporary folder, copies it into a sink and removes it. The path is fixed at
 * construction, the file is then written under it by someone else, CopyTo reads it back, and the
 * destructor deletes it.
 */
#include "export/ExportTempFile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace qv {

namespace {

// A random part per process, so that two programs exporting at once (the
// analyser and the converter) never meet, and a counter within it.
std::string UniqueName() {
    static const unsigned long long seed = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    static std::atomic<unsigned> counter{0};
    char name[64];
    // The longest name is 15 + 16 + 1 + 10 + 4 = 46 characters, which fits the buffer with its
    // final null.
    std::snprintf(name, sizeof name, "quarvix-export-%016llx-%u.tmp", seed, counter++);
    return name;
}

}  // namespace

ExportTempFile::ExportTempFile() {
    std::error_code error;
    std::filesystem::path dir = std::filesystem::temp_directory_path(error);
    if (error) dir = ".";
    m_path = (dir / UniqueName()).string();
}

ExportTempFile::~ExportTempFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

bool ExportTempFile::CopyTo(ByteSink& sink) const {
    std::FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file) return false;
    std::vector<char> buffer(1024 * 1024);
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
        if (n > 0 && !sink.Write(buffer.data(), n)) {
            ok = false;
            break;
        }
        // A short read means the end or an error, and ferror tells which. A file of exactly 1 MiB
        // ends on a second read of 0 bytes.
        if (n < buffer.size()) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return ok;
}

std::FILE* OpenForWriting(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

}  // namespace qv
