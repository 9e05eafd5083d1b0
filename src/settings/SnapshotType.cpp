/*
 * Derives a saved file's format and final name from the path given: the extension is cut out and
 * lower-cased first, and both picture and log names are decided from it, the dialog's choice
 * counting only when the extension names no format.
 */
#include "settings/SnapshotType.h"

#include <cctype>
#include <ctime>

namespace qv {

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: in "/a.b/scope" it stands at 2 and the
    // name starts at 5, so there is no extension.
    if (dot == std::string::npos || dot < nameStart) return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

SnapshotType SnapshotTypeForPath(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == "jpg" || ext == "jpeg") return kSnapshotJpeg;
    if (ext == "bmp") return kSnapshotBmp;
    if (ext == "png") return kSnapshotPng;
    return kSnapshotUnnamed;
}

SnapshotType SnapshotTypeForFilter(int filterIndex) {
    switch (filterIndex) {
        case 1: return kSnapshotBmp;
        case 2: return kSnapshotPng;
        default: return kSnapshotJpeg;
    }
}

SnapshotTarget SnapshotTargetFor(const std::string& path, SnapshotType chosen) {
    SnapshotTarget target;
    target.type = SnapshotTypeForPath(path);
    target.path = path;
    if (target.type != kSnapshotUnnamed) return target;
    target.type = chosen == kSnapshotUnnamed ? kSnapshotJpeg : chosen;
    // The extension is added, not swapped: "shot.txt" with BMP chosen becomes "shot.txt.bmp".
    target.path += target.type == kSnapshotBmp ? ".bmp" : target.type == kSnapshotPng ? ".png" : ".jpg";
    return target;
}

std::string LogPathFor(const std::string& path) { return LowerExtension(path) == "log" ? path : path + ".log"; }

std::string FreshFileName(const std::tm& when) {
    char text[64];
    if (std::strftime(text, sizeof text, "Quarvix %Y-%m-%d %H-%M-%S", &when) == 0) return "Quarvix";
    return text;
}

}  // namespace qv
