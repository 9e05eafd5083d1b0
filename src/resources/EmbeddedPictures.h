#pragma once
// Pictures compiled into the program (PNG bytes), looked up by resource name.
#include <cstddef>

namespace qv {

struct EmbeddedPicture {
    const char* name;             // resource name, lower case, without extension
    const unsigned char* data;    // PNG file bytes
    std::size_t size;
};

// Terminated by an entry whose name is null.
extern const EmbeddedPicture kEmbeddedPictures[];

// Finds a picture by name, ignoring case; null when there is none.
const EmbeddedPicture* FindEmbeddedPicture(const char* name);

}  // namespace qv
