#pragma once
// The program's message catalogs: one "quarvix.mo" for each language, in
// <folder>/<language>/LC_MESSAGES/. The windows read them through the
// toolkit (mainwindow/Translations.h); the command-line programs, which have
// no toolkit, through Translate here: the C library's gettext on POSIX
// systems, the catalog reader of MoCatalog.h on Windows, whose C library has
// none. Texts are looked up by their English text, which is also what a
// missing catalog or entry gives back.
#include <cstdio>
#include <string>
#include <vector>

namespace qv {

// The catalogs' name, the domain of gettext's lookups.
extern const char* const kCatalogDomain;  // "quarvix"

// The folders that may hold the catalogs of a program started from
// programDir, in the order they are tried:
//   programDir/locale                 a build folder, or the Windows folder
//                                     unpacked or installed
//   programDir/../share/locale        installed under a prefix
std::vector<std::string> CatalogFolders(const std::string& programDir);

// The languages a locale's name asks for, best first: "de_DE.UTF-8" gives
// "de_DE" and "de"; "C", "POSIX" and "" give none (English).
std::vector<std::string> LanguagesOfLocaleName(const std::string& name);

// The user's languages as the environment names them, best first, the way
// gettext reads it: LANGUAGE (a colon-separated list) when the locale is
// not English's own, then the first of LC_ALL, LC_MESSAGES and LANG that
// is set.
std::vector<std::string> LanguagesOfEnvironment();

// Opens the user's catalog for the command-line programs; called once at
// the start of main, before any text is translated (and by the windows for
// the texts of the toolkit-free folders). folders: where the catalogs
// are, CatalogFolders of the executable's folder when empty. Without a
// catalog the English texts stay.
void UseCommandLineTranslations(const std::vector<std::string>& folders = {});

// The user's language's text for an English text, or the text itself.
const char* Translate(const char* english);

// A message in the user's language with its parts put in: the English
// text is a printf format of "%s" alone, each part a string, as many as
// it has ("There is no %s."), and so is its translation (msgfmt --check
// holds the catalogs to that).
template <typename... Parts>
std::string Translated(const char* english, const Parts&... parts) {
    const char* format = Translate(english);
    const int n = std::snprintf(nullptr, 0, format, parts.c_str()...);
    if (n < 0) return english;
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), format, parts.c_str()...);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The decimal mark of the user's locale for numbers ('.' or ',' and the
// like), read afresh on each call: what a spreadsheet of the user's reads.
// The program's own numbers stay in the C locale's form; '.' when the
// locale is unknown.
char UserDecimalMark();

}  // namespace qv

// Marks a text for the catalogs where it is written (xgettext finds it by
// this name); the text is translated where it is shown, through Translate
// or the toolkit's lookup.
#define QV_TEXT(text) text
