/*
 * Loads a compiled message catalog into a map from English text to translation. ReadFile collects
 * the bytes under a size limit and passes them to Read, which checks the header, finds the byte
 * order and walks the two parallel tables through Reader. Find then looks up the map. Both readers
 * clear the old texts first, so a failed load leaves the catalog empty.
 */
#include "platform/MoCatalog.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/RegularFile.h"

namespace qv {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderSize = 20;  // magic, revision, count, two table offsets
constexpr std::size_t kMaxFileSize = 4u << 20;

// A bounds-checked view of the caller's bytes, which it does not own.
struct Reader {
    const unsigned char* data;
    std::size_t size;
    bool swapped;

    bool Word(std::size_t at, std::uint32_t& out) const {
        // Subtracting after the first test cannot wrap, whereas at + 4 could.
        if (at > size || size - at < 4) return false;
        const unsigned char* p = data + at;
        out = swapped ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                      : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
        return true;
    }
    // The string of a table's entry i: its length and offset, both inside
    // the file, with the terminating NUL msgfmt writes after it.
    bool Text(std::size_t table, std::size_t i, std::string& out) const {
        std::uint32_t length = 0, offset = 0;
        if (!Word(table + i * 8, length) || !Word(table + i * 8 + 4, offset)) return false;
        // The "<=" keeps one byte for the NUL: with size 100 and offset 90, length 9 passes and 10
        // is refused.
        if (offset > size || size - offset <= length) return false;
        out.assign(reinterpret_cast<const char*>(data) + offset, length);
        return true;
    }
};

// The first of the NUL-separated forms of an entry (a plural's singular).
std::string FirstForm(const std::string& s) { return s.substr(0, s.find('\0')); }

}  // namespace

bool MoCatalog::Read(const unsigned char* data, std::size_t size) {
    m_texts.clear();
    if (!data || size < kHeaderSize) return false;
    Reader r{data, size, false};
    std::uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    r.Word(0, magic);
    if (magic != kMagic) {
        // The number read backwards means the file has the other byte order; every later Word
        // follows this flag.
        r.swapped = true;
        r.Word(0, magic);
        if (magic != kMagic) return false;
    }
    if (!r.Word(4, revision) || !r.Word(8, count) || !r.Word(12, originals) || !r.Word(16, translations)) return false;
    if ((revision >> 16) > 1) return false;  // a major revision this reader does not know
    // Both tables of count 8-byte entries inside the file.
    const std::uint64_t tableBytes = std::uint64_t{count} * 8;
    // The offsets are compared with size first, so the subtractions cannot wrap. The product is
    // 64-bit because a count of 0x20000000 times 8 would be 0 in 32 bits.
    if (originals > size || translations > size || tableBytes > size - originals || tableBytes > size - translations)
        return false;
    // Filled aside and swapped in at the end, so a bad entry halfway leaves no partial catalog.
    std::map<std::string, std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        std::string english, translated;
        if (!r.Text(originals, i, english) || !r.Text(translations, i, translated)) return false;
        if (english.empty() || english.find('\x04') != std::string::npos) continue;  // the header; a context's entry
        translated = FirstForm(translated);
        if (!translated.empty()) texts[FirstForm(english)] = translated;
    }
    m_texts.swap(texts);
    return true;
}

bool MoCatalog::ReadFile(const std::string& path) {
    m_texts.clear();
    std::FILE* f = OpenRegularFileStream(path);
    if (!f) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t n = 0;
    bool tooLarge = false;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Tested before appending, so bytes never outgrows the limit; a file of exactly that size
        // is accepted.
        if (bytes.size() + n > kMaxFileSize) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // fread returns 0 for an error as well as at the end, and the stream must be asked before it
    // is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge || failed) return false;
    return Read(bytes.data(), bytes.size());
}

// The pointer belongs to the map and is good only until the next Read or ReadFile, or the
// catalog's end.
const char* MoCatalog::Find(const std::string& english) const {
    const auto it = m_texts.find(english);
    return it == m_texts.end() ? nullptr : it->second.c_str();
}

}  // namespace qv
