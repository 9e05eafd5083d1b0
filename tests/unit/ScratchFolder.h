#pragma once
// A fresh, empty folder under the system's temporary folder, removed with
// everything in it when the object goes. Paths use '/', which every
// platform's file calls take.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace qvtest {

class ScratchFolder {
public:
    explicit ScratchFolder(const char* tag = "qv") {
        namespace fs = std::filesystem;
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate =
                base / (std::string(tag) + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
            if (fs::create_directory(candidate, ec) && !ec) {
                m_path = candidate.generic_string();
                return;
            }
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Made() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace qvtest
