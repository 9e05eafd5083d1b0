#pragma once
// Which picture format a snapshot is written in, and the file names of the
// files the user saves (snapshots, recorded logs): a file's bytes always
// match its name's extension, matched without regard to case, and a name
// without a known extension gets the chosen type's.
#include <ctime>
#include <string>

namespace qv {

enum SnapshotType : unsigned char {
    kSnapshotUnnamed = 0,  // the name names no picture format
    kSnapshotBmp = 1,
    kSnapshotJpeg = 2,
    kSnapshotPng = 3,
};

// The extension of the last component of path, lower-cased, without its
// dot ("JPG" in "/a.b/scope.JPG" gives "jpg"); empty when it has none.
std::string LowerExtension(const std::string& path);

// The type the name's extension names: "jpg" and "jpeg" JPEG, "bmp" BMP,
// "png" PNG, in any case; anything else kSnapshotUnnamed.
SnapshotType SnapshotTypeForPath(const std::string& path);

// The type of the snapshot dialog's filter: 0 JPEG (the default), 1 BMP,
// 2 PNG; "All files" and anything else JPEG.
SnapshotType SnapshotTypeForFilter(int filterIndex);

// The dialog's filters in the order SnapshotTypeForFilter reads them.
constexpr const char* kSnapshotWildcard =
    "Jpeg format|*.jpg;*.jpeg|Windows bitmap|*.bmp|PNG image|*.png|All files|*.*";

// What a snapshot saves: path as given when its extension names a format
// (the format it names), else path with the chosen type's extension added
// (".jpg", ".bmp", ".png") in that type.
struct SnapshotTarget {
    std::string path;
    SnapshotType type = kSnapshotJpeg;
};
SnapshotTarget SnapshotTargetFor(const std::string& path, SnapshotType chosen);

// The name a save dialog proposes: the program's name and the local date
// and time, "Quarvix 2027-01-04 21-30-05" (no extension: the log's and the
// chosen picture format's are added to it; no ":" or "/", which some file
// systems refuse), so a new file never takes the last one's name.
std::string FreshFileName(const std::tm& when);

// A recorded log's name always ends in ".log" (in any case): path as given
// when it does, else path + ".log".
std::string LogPathFor(const std::string& path);

}  // namespace qv
