// The command-line programs' translations on POSIX systems: the C library's
// gettext, with the catalogs bound to the folder beside the program. Only
// the messages' category follows the user's locale; numbers stay in the C
// locale's form, as the files and the instrument's texts need them.
#include <libintl.h>
#include <sys/stat.h>

#include <clocale>

#include "platform/Platform.h"
#include "platform/Translation.h"

namespace qv {

void UseCommandLineTranslations() {
    std::setlocale(LC_MESSAGES, "");
    // The first folder that exists: a build folder, then the installed one.
    for (const std::string& folder : CatalogFolders(ExecutableFolder())) {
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

}  // namespace qv
