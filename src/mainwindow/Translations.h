#pragma once
// The windows' texts in the user's language: the program's catalogs
// ("quarvix.mo", platform/Translation.h says where) and the toolkit's own
// (its standard buttons), loaded through the toolkit's translations before
// any window is made. The language follows the user's locale; English, or a
// language without a catalog, keeps the English texts. Only the translations
// change: numbers keep the form the instrument's texts and the files use.
#include <wx/string.h>

#include <string>
#include <vector>

// The manual's start page in the user's language when the manual's folder
// has it ("index.de.html", the catalog's translation of "index.html"), or
// an empty string for the English one.
wxString TranslatedStartPage(const std::string& manualFolder);

// language: "de", "fr_FR" and the like, or empty for the user's own.
// folders: where the catalogs are looked for; empty: beside the program
// (CatalogFolders of the executable's folder). Returns the language whose
// catalog was loaded, or an empty string when the texts stay English.
// Called again, it replaces the translations (the tests' languages).
wxString UseTranslations(const wxString& language = wxString(),
                         const std::vector<std::string>& folders = {});
