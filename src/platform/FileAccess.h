#pragma once
// Binary files through the C run-time's descriptors, one implementation per
// platform (FileAccessPosix.cpp, FileAccessWin32.cpp): the few calls the log
// reader and writer and the file replacement need, with the platform's
// details kept here (binary mode and wide-character paths on Windows, fsync
// and rename on POSIX). Paths are UTF-8. Failures return -1 or false with
// errno set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// A file is opened for reading with OpenRegularFileForReading
// (platform/RegularFile.h), implemented beside these calls.

// The size of an open file.
bool FileSize(int fd, std::uint64_t& size);
// Created, or truncated when it exists.
int CreateFileForWriting(const std::string& path);
// Created only when no file of that name exists.
int CreateNewFile(const std::string& path);
// A file that is there and is neither a regular file nor a folder (a device
// such as /dev/null, a named pipe): opened for writing as it stands, with
// special true. A regular file, a folder or no file at all gives -1 with
// special false (the caller makes or replaces a file there); a special file
// that cannot be opened gives -1 with special true and errno (a pipe that
// nobody reads: ENXIO, at once). Windows has none of these names: always
// -1, special false.
int OpenSpecialFileForWriting(const std::string& path, bool& special);
// Moves at most n bytes; the count, or -1. Interrupted calls are retried.
long ReadFromFile(int fd, void* data, std::size_t n);
long WriteToFile(int fd, const void* data, std::size_t n);
bool SeekFile(int fd, std::uint64_t position);
// Returns once the file's data is on the disk.
bool SyncFile(int fd);
bool CloseFile(int fd);
// Puts from in place of to in one step, replacing it when it exists.
bool RenameOver(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Tells this program's files apart from another running copy's.
long ProcessNumber();

// A second name for an existing file (a hard link): false, with errno, where
// the file system has none (ENOENT when there is no such file).
bool LinkFile(const std::string& existing, const std::string& link);

// A text that two paths share exactly when they name the same file, however
// they are spelt: "./a.log", "dir/../a.log", a link to it. An existing file
// is known by its identity (POSIX: device and inode, through links; Windows:
// volume serial number and file index); a name that does not exist yet by
// its folder's identity and its last part (Windows: by its full path,
// normalised and in one case, as Windows compares names).
std::string FileIdentity(const std::string& path);

// The names in a folder ("." and ".." left out); false when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// Whether the process numbered pid that wrote the regular file at path can
// no longer be at work on it: no process of that number runs, or the one
// that does started after the file was last written (the number was given
// again). False whenever that cannot be told (another user's process whose
// start is hidden, a path that is no regular file).
bool WriterHasEnded(const std::string& path, long pid);

}  // namespace qv
