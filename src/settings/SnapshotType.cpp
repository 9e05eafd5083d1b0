#include "settings/SnapshotType.h"

namespace qv {

SnapshotType SnapshotTypeForPath(const std::string& path) {
    if (path.find(".bmp") != std::string::npos) return kSnapshotBmp;
    if (path.find(".jpg") != std::string::npos) return kSnapshotJpeg;
    return kSnapshotUnnamed;
}

}  // namespace qv
