#include "platform/Translation.h"

#include <cstdlib>

namespace qv {

const char* const kCatalogDomain = "quarvix";

std::vector<std::string> CatalogFolders(const std::string& programDir) {
    if (programDir.empty()) return {};
    return {programDir + "/locale", programDir + "/../share/locale"};
}

std::vector<std::string> LanguagesOfLocaleName(const std::string& name) {
    // "de_DE.UTF-8@euro": the language, its territory, then the codeset
    // and modifier, which catalogs are not named by.
    const std::string bare = name.substr(0, name.find_first_of(".@"));
    if (bare.empty() || bare == "C" || bare == "POSIX") return {};
    std::vector<std::string> out{bare};
    const std::size_t cut = bare.find_first_of("_-");
    if (cut != std::string::npos && cut > 0) out.push_back(bare.substr(0, cut));
    return out;
}

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::vector<std::string> LanguagesOfEnvironment() {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Variable(name);
        if (!locale.empty()) break;
    }
    const std::vector<std::string> ofLocale = LanguagesOfLocaleName(locale);
    // As gettext does: LANGUAGE counts only when a locale other than the C
    // locale is chosen (on Windows, where none may be named, it counts).
#ifndef _WIN32
    if (ofLocale.empty()) return {};
#endif
    std::vector<std::string> out;
    const std::string list = Variable("LANGUAGE");
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        for (const std::string& l : LanguagesOfLocaleName(list.substr(start, end - start))) out.push_back(l);
        start = end + 1;
    }
    for (const std::string& l : ofLocale) out.push_back(l);
    return out;
}

}  // namespace qv
