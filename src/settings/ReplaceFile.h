#pragma once
// Replaces a whole file so that a reader, or the next start after a crash,
// finds either the old content or the new one and never a part of either:
// the bytes go to a temporary file beside the target, which is then renamed
// over it.
#include <cstddef>
#include <string>

namespace qv {

// True when path now holds exactly the size bytes at data. On failure the
// old file (if any) is left as it was and no temporary file stays behind.
bool ReplaceFileContent(const std::string& path, const void* data, std::size_t size);

}  // namespace qv
