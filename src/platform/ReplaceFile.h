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

// The same replacement written piece by piece, for content too large to
// hold: the pieces go to the temporary file, and Commit renames it over the
// target. Until Commit succeeds the target is untouched; a replacement
// destroyed without Commit (a failed export, a bad input found half-way)
// removes its temporary file, so nothing of it is left.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the temporary file cannot be created beside path.
    bool Open(const std::string& path);
    bool Write(const void* data, std::size_t size);
    // Data on disk (unless flushToDisk is false), then the rename. False
    // (and nothing left) on any failure. Without the flush, a crash soon
    // after may leave the new file empty or cut: good enough for files that
    // are made again from their source, and much faster for large ones.
    bool Commit(bool flushToDisk = true);
    void Discard();

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_temporary;
    bool m_ok = false;
};

}  // namespace qv
