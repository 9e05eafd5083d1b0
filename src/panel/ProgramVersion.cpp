#include "panel/ProgramVersion.h"

#include <string>

#ifndef QV_VERSION
#error "the build defines QV_VERSION (the project's version)"
#endif

namespace qv {

const char* ProgramVersion() { return QV_VERSION; }

const char* BuildDate() {
    // The compiler's "Mmm dd yyyy" ("Dec  1 2026"), written day first.
    static const std::string text = [] {
        const std::string d = __DATE__;
        const std::string day = d[4] == ' ' ? d.substr(5, 1) : d.substr(4, 2);
        return day + " " + d.substr(0, 3) + " " + d.substr(7, 4);
    }();
    return text.c_str();
}

}  // namespace qv
