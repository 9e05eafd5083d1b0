#pragma once
// The program's message catalogs: one "quarvix.mo" for each language, in
// <folder>/<language>/LC_MESSAGES/. The windows read them through the
// toolkit (mainwindow/Translations.h); the command-line programs, which have
// no toolkit, through Translate here: the C library's gettext on POSIX
// systems, the catalog reader of MoCatalog.h on Windows, whose C library has
// none. Texts are looked up by their English text, which is also what a
// missing catalog or entry gives back.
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
// the start of main, before any text is translated. Without one the
// English texts stay.
void UseCommandLineTranslations();

// The user's language's text for an English text, or the text itself.
const char* Translate(const char* english);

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
