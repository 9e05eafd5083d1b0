// The command-line programs' catalog reader (Windows) fed any bytes: a
// catalog either reads, and every text it finds is a string inside what it
// was given, or it is refused and empty; never a read outside the bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/MoCatalog.h"

namespace {

// A little-endian catalog of entries, as msgfmt lays one out.
std::vector<std::uint8_t> Catalog(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::uint8_t> out;
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    word(0x950412de), word(0), word(n), word(28), word(28 + 8 * n), word(0), word(0);
    std::uint32_t at = 28 + 16 * n;
    std::string texts;
    std::vector<std::uint32_t> spans;
    for (int side = 0; side < 2; ++side)
        for (const auto& e : entries) {
            const std::string& t = side == 0 ? e.first : e.second;
            spans.push_back(static_cast<std::uint32_t>(t.size()));
            spans.push_back(at + static_cast<std::uint32_t>(texts.size()));
            texts += t + '\0';
        }
    for (std::uint32_t s : spans) word(s);
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    qvfuzz::WriteSeed(dir, "two", Catalog({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                           {"Connect", "Verbinden"},
                                           {std::string("block\0blocks", 12), std::string("Block\0Blöcke", 13)}}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::MoCatalog catalog;
    const bool read = catalog.Read(data, size);
    if (!read && catalog.Size() != 0) __builtin_trap();
    for (const char* probe : {"Connect", "block", "", "Verbinden"}) {
        const char* found = catalog.Find(probe);
        if (found && (!read || std::strlen(found) > size)) __builtin_trap();
    }
    return 0;
}
