// The command-line programs' translations on POSIX systems: the C library's
// gettext, with the catalogs bound to the folder beside the program. Only
// the messages' category follows the user's locale; numbers stay in the C
// locale's form, as the files and the instrument's texts need them.
#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <sys/stat.h>

#include <clocale>

#include "platform/Platform.h"
#include "platform/Translation.h"

namespace qv {

void UseCommandLineTranslations(const std::vector<std::string>& folders) {
    std::setlocale(LC_MESSAGES, "");
    // The first folder that exists: a build folder, then the installed one.
    for (const std::string& folder : folders.empty() ? CatalogFolders(ExecutableFolder()) : folders) {
        struct stat s {};
        if (::stat(folder.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) {
            bindtextdomain(kCatalogDomain, folder.c_str());
            break;
        }
    }
    // The catalogs are UTF-8 and so is the output, whatever LC_CTYPE says.
    bind_textdomain_codeset(kCatalogDomain, "UTF-8");
}

const char* Translate(const char* english) { return dgettext(kCatalogDomain, english); }

char UserDecimalMark() {
    // The locale the environment names, apart from the process's own
    // (which stays "C" for numbers).
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return '.';
    const char* mark = nl_langinfo_l(RADIXCHAR, user);
    const char c = mark && mark[0] && !mark[1] ? mark[0] : '.';
    freelocale(user);
    return c;
}

}  // namespace qv
