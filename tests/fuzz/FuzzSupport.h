#pragma once
// Shared pieces of the fuzz targets: the seed corpus that each target writes
// from the program's own encoders when QV_FUZZ_SEEDS names a folder, and a
// scratch file for the readers that take a path.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvfuzz {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The folder the seeds go to, or empty when no seeds are asked for.
inline std::string SeedFolder() {
    const char* dir = std::getenv("QV_FUZZ_SEEDS");
    return dir ? std::string(dir) : std::string();
}

inline void WriteSeed(const std::string& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// One file per process, rewritten with each input, for readers that open a
// path. Kept in /dev/shm when it exists, so no disk is touched.
inline const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(base) + "/quarvix-fuzz-" + std::to_string(getpid());
    }();
    return path;
}

inline const std::string& WriteScratch(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Removes the scratch file when the fuzzer exits.
struct ScratchCleanup {
    ~ScratchCleanup() { std::remove(ScratchPath().c_str()); }
};

// For the small fakes a target drives the program with: their own branches
// are no coverage worth steering by, and a fake line read a million times an
// input spends most of the run in the tracing of its comparisons and the
// checks of its own members (the type check of each member read most of
// all). The program's code stays fully checked.
#if defined(__clang__)
#define QVFUZZ_UNTRACED __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define QVFUZZ_UNTRACED
#endif

// A failed property: report it the way a sanitizer does, so libFuzzer keeps
// the input as a crash.
#define QVFUZZ_CHECK(cond)                                                          \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "fuzz property failed: %s (%s:%d)\n", #cond, __FILE__, \
                         __LINE__);                                                 \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

}  // namespace qvfuzz
