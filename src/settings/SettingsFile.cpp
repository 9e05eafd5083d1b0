#include "settings/SettingsFile.h"

#include <cstdio>

#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace qv {

std::optional<SettingsRecord> ReadSettingsFile(const std::string& path) {
    // A write killed half-way left its temporary beside the file; the read
    // at start is the time to clear those whose writer is gone.
    RemoveStaleReplacements(path);
    // A named pipe or a directory in its place counts as no file.
    std::FILE* file = OpenRegularFileStream(path);
    if (file == nullptr) return std::nullopt;
    SettingsImage image{};
    const std::size_t got = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    return DecodeSettingsRecord(image.data(), got);
}

bool WriteSettingsFile(const std::string& path, const SettingsRecord& record) {
    const SettingsImage image = EncodeSettingsRecord(record);
    return ReplaceFileContent(path, image.data(), image.size());
}

}  // namespace qv
