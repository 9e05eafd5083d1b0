#include "platform/ReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/FileAccess.h"

namespace qv {

namespace {

// Distinct temporary names for writers of this process; the process id keeps
// two running programs apart.
std::string TemporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(ProcessNumber()) + "." +
           std::to_string(counter.fetch_add(1));
}

bool WriteAll(int fd, const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const long n = WriteToFile(fd, bytes, size);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileReplacement::~FileReplacement() { Discard(); }

bool FileReplacement::Open(const std::string& path) {
    Discard();
    if (path.empty()) return false;
    // A device or a pipe takes the bytes as they come: renaming a file over
    // it would put a regular file in its place (as root, over /dev/null).
    bool special = false;
    const int direct = OpenSpecialFileForWriting(path, special);
    if (special) {
        if (direct < 0) return false;
        m_fd = direct;
        m_path = path;
        m_direct = true;
        m_ok = true;
        return true;
    }
    m_temporary = TemporaryNameBeside(path);
    m_fd = CreateNewFile(m_temporary);
    if (m_fd < 0) return false;
    m_path = path;
    m_ok = true;
    return true;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
    if (m_fd < 0 || !m_ok) return false;
    m_ok = WriteAll(m_fd, static_cast<const unsigned char*>(data), size);
    return m_ok;
}

bool FileReplacement::Finish(bool flushToDisk) {
    if (m_fd < 0) return false;
    if (m_direct) {
        // Nothing to rename: what was written is already where it goes.
        const bool ok = CloseFile(m_fd) && m_ok;
        m_fd = -1;
        m_ok = ok;
        m_finished = ok;
        return ok;
    }
    // The data must be on disk before the rename makes it the file's content.
    bool ok = m_ok && (!flushToDisk || SyncFile(m_fd));
    const int error = errno;
    ok = CloseFile(m_fd) && ok;
    m_fd = -1;
    if (!ok) {
        RemoveFile(m_temporary);
        m_temporary.clear();
        m_ok = false;
        errno = error;
        return false;
    }
    m_finished = true;
    return true;
}

bool FileReplacement::Commit(bool flushToDisk) {
    return Finish(flushToDisk) && CommitReplacements({this});
}

void FileReplacement::Discard() {
    if (m_fd >= 0) CloseFile(m_fd);
    if ((m_fd >= 0 || m_finished) && !m_direct) RemoveFile(m_temporary);
    m_direct = false;
    m_fd = -1;
    m_temporary.clear();
    m_ok = false;
    m_finished = false;
}

namespace {

// How the old file of one target is kept until all are in place.
struct Placed {
    FileReplacement* file;
    std::string keep;  // the old file's second name; empty when it had none
    bool linked;       // keep is a link: the target held the old file meanwhile
};

// Back as before the commit: each target its old file, or none.
void PutBack(const std::vector<Placed>& placed) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (it->keep.empty())
            RemoveFile(it->file->Path());
        else
            RenameOver(it->keep, it->file->Path());
    }
}

}  // namespace

bool CommitReplacements(const std::vector<FileReplacement*>& files, std::size_t* failed) {
    std::vector<Placed> placed;
    int error = 0;
    std::size_t at = 0;
    for (; at < files.size(); ++at) {
        FileReplacement& file = *files[at];
        if (!file.m_finished) {
            error = EINVAL;
            break;
        }
        if (file.m_direct) {
            file.m_finished = false;  // written where it goes already
            file.m_direct = false;
            continue;
        }
        // A failed rename leaves its target as it was, so the last file
        // never needs its old one back.
        const bool last = at + 1 == files.size();
        Placed step{&file, last ? std::string() : TemporaryNameBeside(file.m_path), true};
        if (!last && !LinkFile(file.m_path, step.keep)) {
            if (errno == ENOENT) {
                step.keep.clear();  // nothing there to keep
            } else if (RenameOver(file.m_path, step.keep)) {
                step.linked = false;
            } else if (errno == ENOENT) {
                step.keep.clear();
            } else {
                error = errno;  // an old file that cannot be kept (a folder)
                break;
            }
        }
        if (!RenameOver(file.m_temporary, file.m_path)) {
            error = errno;
            if (!step.keep.empty()) {
                if (step.linked)
                    RemoveFile(step.keep);
                else
                    RenameOver(step.keep, file.m_path);
            }
            break;
        }
        file.m_finished = false;  // in place: nothing of it to remove
        file.m_temporary.clear();
        placed.push_back(step);
    }
    if (at < files.size()) {
        PutBack(placed);
        for (FileReplacement* file : files) file->Discard();
        if (failed) *failed = at;
        errno = error;
        return false;
    }
    for (const Placed& step : placed)
        if (!step.keep.empty()) RemoveFile(step.keep);
    return true;
}

std::size_t RemoveStaleReplacements(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
    std::vector<std::string> names;
    if (prefix.size() == 5 || !ListFolder(folder.empty() ? "." : folder, names)) return 0;
    std::size_t removed = 0;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "PID.N", both decimal, as TemporaryNameBeside makes them.
        const std::string rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        const auto digits = [](const std::string& text) {
            return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dot == std::string::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) continue;
        // Process numbers fit in 31 bits everywhere; a longer one is no name
        // this program made.
        if (dot > 10) continue;
        const long long number = std::strtoll(rest.substr(0, dot).c_str(), nullptr, 10);
        if (number > 0x7fffffffLL) continue;
        const long pid = static_cast<long>(number);
        const std::string file = folder + name;
        if (WriterHasEnded(file, pid) && RemoveFile(file)) ++removed;
    }
    return removed;
}

bool ReplaceFileContent(const std::string& path, const void* data, std::size_t size) {
    FileReplacement file;
    return file.Open(path) && file.Write(data, size) && file.Commit();
}

}  // namespace qv
