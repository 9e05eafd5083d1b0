// The command-line programs' catalog reader: catalogs in either byte order,
// plural entries, and files that are not catalogs or lie about their sizes,
// which give an empty catalog and never a read outside the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/MoCatalog.h"
#include "platform/Translation.h"

namespace {

// A catalog as msgfmt lays it out: header, the two tables, then the texts
// with their terminating NULs.
std::vector<unsigned char> MakeCatalog(const std::vector<std::pair<std::string, std::string>>& entries,
                                       bool bigEndian = false) {
    std::vector<unsigned char> out;
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out.push_back(static_cast<unsigned char>(v >> shift));
        }
    };
    const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    word(0x950412de);
    word(0);
    word(n);
    word(originals);
    word(translations);
    word(0);  // no hash table
    word(0);
    std::uint32_t at = translations + 8 * n;
    std::string texts;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> idSpans, strSpans;
    for (const auto& e : entries) {
        idSpans.push_back({static_cast<std::uint32_t>(e.first.size()), at + static_cast<std::uint32_t>(texts.size())});
        texts += e.first + '\0';
    }
    for (const auto& e : entries) {
        strSpans.push_back({static_cast<std::uint32_t>(e.second.size()), at + static_cast<std::uint32_t>(texts.size())});
        texts += e.second + '\0';
    }
    for (const auto& s : idSpans) word(s.first), word(s.second);
    for (const auto& s : strSpans) word(s.first), word(s.second);
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Connect", "Verbinden"},
    {"Time base", "Zeitbasis"},
    {std::string("block\0blocks", 12), std::string("Block\0Blöcke", 13)},
    {"Untranslated", ""},
};

TEST(MoCatalog, FindsEachTranslationInEitherByteOrder) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const std::vector<unsigned char> bytes = MakeCatalog(kEntries, big);
        qv::MoCatalog catalog;
        ASSERT_TRUE(catalog.Read(bytes.data(), bytes.size()));
        ASSERT_NE(catalog.Find("Connect"), nullptr);
        EXPECT_STREQ(catalog.Find("Connect"), "Verbinden");
        EXPECT_STREQ(catalog.Find("Time base"), "Zeitbasis");
        EXPECT_STREQ(catalog.Find("block"), "Block");  // a plural by its singular, the first form
        EXPECT_EQ(catalog.Find("Untranslated"), nullptr);  // an empty translation is none
        EXPECT_EQ(catalog.Find(""), nullptr);               // the header is no text
        EXPECT_EQ(catalog.Find("Connect "), nullptr);
        EXPECT_EQ(catalog.Size(), 3u);
    }
}

// Each fault in a catalog that is otherwise sound.
TEST(MoCatalog, RefusesBytesThatAreNotASoundCatalog) {
    const std::vector<unsigned char> good = MakeCatalog(kEntries);
    auto put = [](std::vector<unsigned char> b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
        return b;
    };
    const struct {
        const char* fault;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than a header", std::vector<unsigned char>(good.begin(), good.begin() + 12)},
        {"another magic", put(good, 0, 0x12345678)},
        {"a major revision to come", put(good, 4, 0x20000)},
        {"a count past the end", put(good, 8, 0x10000000)},
        {"a count whose tables wrap", put(good, 8, 0xffffffff)},
        {"the originals' table past the end", put(good, 12, static_cast<std::uint32_t>(good.size()))},
        {"the translations' table past the end", put(good, 16, 0xfffffff0)},
        {"a text past the end", put(good, 28 + 8 + 4, static_cast<std::uint32_t>(good.size()))},
        {"a text as long as the file", put(good, 28 + 8, static_cast<std::uint32_t>(good.size()))},
        {"a text without its NUL", std::vector<unsigned char>(good.begin(), good.end() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        qv::MoCatalog catalog;
        ASSERT_TRUE(catalog.Read(good.data(), good.size()));
        EXPECT_FALSE(catalog.Read(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(catalog.Size(), 0u);
        EXPECT_EQ(catalog.Find("Connect"), nullptr);
    }
}

TEST(MoCatalog, AMissingFileIsAnEmptyCatalog) {
    qv::MoCatalog catalog;
    EXPECT_FALSE(catalog.ReadFile("no such folder/quarvix.mo"));
    EXPECT_EQ(catalog.Find("Connect"), nullptr);
}

TEST(Translation, LocaleNamesGiveTheirLanguages) {
    const struct {
        const char* name;
        std::vector<std::string> languages;
    } cases[] = {
        {"de_DE.UTF-8", {"de_DE", "de"}},
        {"fr_CA.utf8@euro", {"fr_CA", "fr"}},
        {"es", {"es"}},
        {"de-DE", {"de-DE", "de"}},  // as Windows names a locale
        {"C", {}},
        {"C.UTF-8", {}},
        {"POSIX", {}},
        {"", {}},
        {".UTF-8", {}},
        {"_DE", {"_DE"}},  // no language before the territory: only the whole name
    };
    for (const auto& c : cases) EXPECT_EQ(qv::LanguagesOfLocaleName(c.name), c.languages) << c.name;
}

TEST(Translation, CatalogsAreBesideTheProgramOrUnderItsPrefix) {
    EXPECT_EQ(qv::CatalogFolders("/opt/q/bin"),
              (std::vector<std::string>{"/opt/q/bin/locale", "/opt/q/bin/../share/locale"}));
    EXPECT_TRUE(qv::CatalogFolders("").empty());
}

// Without a catalog (none was opened here) every text is its own translation.
TEST(Translation, TextsStayEnglishWithoutACatalog) {
    EXPECT_STREQ(qv::Translate("Connect"), "Connect");
    EXPECT_STREQ(qv::Translate(""), "");
}

}  // namespace
