/*
 * Works out where the manual may lie from the program's own folder, finds the first of those
 * folders that holds a wanted file, and words the messages for a manual that is absent or
 * unreadable. The same list can go to the search and then to the missing-manual message, which
 * names the folders in the order they were tried.
 */
#include "panel/ManualLocation.h"

#include <filesystem>
#include <system_error>

#include "platform/Translation.h"

namespace qv {

const char* const kManualProject = "quarvix.hhp";
const char* const kManualContents = "index.html";

std::vector<std::string> ManualFolders(const std::string& programDir) {
    namespace fs = std::filesystem;
    // An empty programDir stands for the working folder and gives "manual" and
    // "../share/doc/quarvix/manual".
    const fs::path dir = programDir.empty() ? fs::path(".") : fs::path(programDir);
    // Normalised so that the message names plain folders, not "bin/../share".
    return {(dir / "manual").lexically_normal().string(),
            (dir / ".." / "share" / "doc" / "quarvix" / "manual").lexically_normal().string()};
}

std::string FindManualFolder(const std::vector<std::string>& folders, const std::string& entry) {
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // With an error code, a folder that cannot be examined counts as no match instead of
        // throwing, and the search goes on.
        std::error_code ec;
        if (fs::is_regular_file(fs::path(folder) / entry, ec)) return folder;
    }
    return "";
}

std::string ManualMissingMessage(const std::vector<std::string>& folders) {
    std::string text = std::string(Translate("The Quarvix manual was not found.\nIt was looked for in:")) + "\n";
    for (const std::string& folder : folders) text += "  " + folder + "\n";
    text += std::string("\n") + Translate("Install the program again, or build it again from its source folder.");
    return text;
}

std::string ManualUnreadableMessage(const std::string& folder) {
    return Translated("The Quarvix manual in %s cannot be read.\n\nInstall the program again.", folder);
}

}  // namespace qv
