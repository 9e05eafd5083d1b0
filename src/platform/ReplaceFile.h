#pragma once
// Replaces a whole file so that a reader, or the next start after a crash,
// finds either the old content or the new one and never a part of either:
// the bytes go to a temporary file beside the target, which is then renamed
// over it. A target that is a device or a pipe (/dev/null, /dev/stdout, a
// FIFO) is written as it stands instead, never replaced; a pipe that nobody
// reads fails at once.
#include <cstddef>
#include <string>
#include <vector>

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
    // The first half of Commit: the temporary file complete and closed, the
    // target still untouched; CommitReplacements does the rest. False (and
    // nothing left) on any failure.
    bool Finish(bool flushToDisk = true);
    bool Finished() const { return m_finished; }
    const std::string& Path() const { return m_path; }
    void Discard();

private:
    friend bool CommitReplacements(const std::vector<FileReplacement*>&, std::size_t*);

    int m_fd = -1;
    std::string m_path;
    std::string m_temporary;
    bool m_ok = false;
    bool m_finished = false;
    bool m_direct = false;  // path is a device or a pipe, written as it stands
};

// Several finished replacements put in place together, in order, or none of
// them: should a rename fail, those already renamed get their old files back
// (or are removed where there was none) and every temporary file goes. The
// old file of each but the last is kept for that under a second name (a hard
// link, so readers see it the whole time) or, on a file system without
// links, moved aside for the moment of the rename. False when nothing was put in place (failed, if
// given, is then the index of the file that could not be, errno its reason).
bool CommitReplacements(const std::vector<FileReplacement*>& files, std::size_t* failed = nullptr);

// Removes what replacements of path left behind when their program was
// killed or lost its power half-way: path + ".tmp.PID.N" files beside it
// whose writer can no longer be at work on them (WriterHasEnded,
// platform/FileAccess.h: that process has ended, or its number now belongs
// to a process started after the file was written). A temporary of a
// writer that may still run, this program's own included, stays, and so
// does anything else of a like name (a folder, a link, "PID" not a number).
// The number of files removed.
std::size_t RemoveStaleReplacements(const std::string& path);

}  // namespace qv
