#pragma once
// A compiled message catalog (GNU ".mo", as msgfmt writes it) read into
// memory: the command-line programs' translations where the C library has
// no gettext (Windows). The file comes from the program's folder but is read
// as any outside file: every count, offset and length is checked against
// the file's size, and a file that is not a catalog gives an empty one.
#include <cstddef>
#include <map>
#include <string>

namespace qv {

class MoCatalog {
public:
    // Reads a catalog's bytes; false (and an empty catalog) when they are
    // not one. Either byte order, as msgfmt may write the machine's own.
    bool Read(const unsigned char* data, std::size_t size);
    // Reads the catalog file at path (a regular file only, at most 4 MB).
    bool ReadFile(const std::string& path);

    // The translation of an English text, or nullptr. A plural entry is
    // found by its singular and gives its first form; an empty
    // translation counts as none.
    const char* Find(const std::string& english) const;
    std::size_t Size() const { return m_texts.size(); }

private:
    std::map<std::string, std::string> m_texts;
};

}  // namespace qv
