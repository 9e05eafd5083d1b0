#pragma once
// Opening a file for reading that must be a plain file on disk. Every file
// the program reads (the settings file, the last-port file, calibration
// files, logs) comes from the user's folder and may be anything: a named
// pipe, whose open would wait for a writer for ever; a device; a directory.
// The open never waits, and anything but a regular file is refused; the
// caller treats a refusal as a missing or unreadable file.
//
// POSIX (RegularFilePosix.cpp): open with O_NONBLOCK (a FIFO then opens at
// once instead of waiting for a writer), fstat the descriptor, refuse what is
// not S_ISREG, then clear O_NONBLOCK so reads behave as usual.
// Windows (RegularFileWin32.cpp): a folder is told by its attributes;
// CreateFileW with GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE and
// OPEN_EXISTING on the UTF-16 path, then GetFileType must say FILE_TYPE_DISK
// (a pipe, console or device is refused), and _open_osfhandle gives a binary
// descriptor; errno as below. The descriptors of both go to the calls of
// platform/FileAccess.h.
#include <cstdio>
#include <string>

namespace qv {

// A descriptor open for reading (close-on-exec), or -1 with errno set: the
// open's own error (ENOENT, EACCES, ...), EISDIR for a directory, EINVAL for
// anything else that is not a regular file.
int OpenRegularFileForReading(const std::string& path);

// The same as a binary stdio stream; nullptr with errno as above.
std::FILE* OpenRegularFileStream(const std::string& path);

// Why a file could not be opened, for a message: "not a regular file" for
// the EINVAL above, the system's text otherwise.
std::string FileOpenFailureText(int error);

}  // namespace qv
