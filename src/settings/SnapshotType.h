#pragma once
// Which picture format a snapshot path asks for.
#include <string>

namespace qv {

enum SnapshotType : unsigned char {
    kSnapshotUnnamed = 0,  // the path names neither format: saved as BMP
    kSnapshotBmp = 1,
    kSnapshotJpeg = 2,
};

// ".bmp" anywhere in the path wins, then ".jpg" anywhere; the search is
// case-sensitive, so "scope.JPG" names neither and is saved as BMP under the
// name given.
SnapshotType SnapshotTypeForPath(const std::string& path);

// True when a snapshot of this type is written as JPEG (else BMP).
inline bool SnapshotIsJpeg(unsigned char type) { return type == kSnapshotJpeg; }

}  // namespace qv
