/*
 * Looks up a compiled-in picture by walking the table until the entry with a null name; the first
 * match wins.
 */
#include "resources/EmbeddedPictures.h"

#include <cctype>

namespace qv {

static bool SameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    // True only when both strings ended together, so a mere prefix does not match.
    return *a == *b;
}

const EmbeddedPicture* FindEmbeddedPicture(const char* name) {
    if (!name) return nullptr;
    for (const EmbeddedPicture* p = kEmbeddedPictures; p->name; ++p)
        if (SameNameIgnoringCase(p->name, name)) return p;
    return nullptr;
}

}  // namespace qv
