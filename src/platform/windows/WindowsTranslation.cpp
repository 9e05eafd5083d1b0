// The command-line programs' translations on Windows, whose C library has no
// gettext: the catalog of the user's language read by MoCatalog from the
// "locale" folder beside the program, where the windows' toolkit finds the
// same files. The language is the environment's (as on POSIX systems, so a
// shell can choose one), else the user's own in Windows.
#include <windows.h>

#include "platform/MoCatalog.h"
#include "platform/Platform.h"
#include "platform/Translation.h"

namespace qv {

namespace {

MoCatalog& Catalog() {
    static MoCatalog catalog;
    return catalog;
}

std::vector<std::string> UserLanguages() {
    std::vector<std::string> out = LanguagesOfEnvironment();
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
        std::string narrow;
        for (const wchar_t* p = name; *p; ++p) narrow += *p < 128 ? static_cast<char>(*p) : '?';
        for (const std::string& l : LanguagesOfLocaleName(narrow)) out.push_back(l);
    }
    return out;
}

}  // namespace

void UseCommandLineTranslations(const std::vector<std::string>& given) {
    const std::vector<std::string> folders = given.empty() ? CatalogFolders(ExecutableFolder()) : given;
    Catalog() = MoCatalog();  // a call again starts from English
    for (const std::string& language : UserLanguages()) {
        if (language == "en" || language.rfind("en_", 0) == 0 || language.rfind("en-", 0) == 0) return;
        for (const std::string& folder : folders) {
            if (Catalog().ReadFile(folder + "/" + language + "/LC_MESSAGES/" + kCatalogDomain + ".mo")) return;
        }
    }
}

char UserDecimalMark() {
    wchar_t mark[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8) < 2 || mark[1] != 0 || mark[0] >= 128)
        return '.';
    return static_cast<char>(mark[0]);
}

const char* Translate(const char* english) {
    const char* found = english ? Catalog().Find(english) : nullptr;
    return found ? found : english;
}

}  // namespace qv
