#pragma once
// Where the program keeps its files. A folder that already holds the
// program's own files ("Quarvix.cfg" or "Quarvix.com") is a portable install
// and is used for everything, as is a folder named on the command line;
// otherwise the settings and the last port go to the desktop's folder for
// settings, calibration files to its folder for data, and the file dialogs
// start in the user's documents (logs) and pictures (snapshots).
#include <map>
#include <optional>
#include <string>

namespace qv {

// What the platform layer found out about the user's folders (Platform.h).
// Empty texts are unknown.
struct FolderFacts {
    std::string startFolder;         // the working folder at start, absolute
    bool startHoldsProgramFiles = false;
    bool startFolderOnly = false;    // a platform that keeps everything there
    std::string configHome;          // e.g. ~/.config
    std::string dataHome;            // e.g. ~/.local/share
    std::string documentsFolder;
    std::string picturesFolder;
};

struct FileFolders {
    std::string settings;   // "Quarvix.cfg", "Quarvix.com"
    std::string data;       // calibration files
    std::string documents;  // first folder of the log dialogs
    std::string pictures;   // first folder of the snapshot dialog
};

// The program's own folder below a base folder.
constexpr const char* kProgramFolderName = "quarvix";

// explicitFolder: the folder named on the command line (absolute).
FileFolders ChooseFileFolders(const FolderFacts& facts, const std::optional<std::string>& explicitFolder);

// Every folder the same: the working folder as the program always used it.
FileFolders StartFolderOnly(const std::string& folder);

// name inside folder; name alone when folder is empty (the working folder).
std::string PathInFolder(const std::string& folder, const std::string& name);

// True when name can be one file's name on every platform the program runs
// on, so that a name made from outside text (an instrument's answers) names
// the same file wherever the folder travels. Refused: an empty name, "."
// and "..", any of < > : " / \ | ? * (a ":" would name an NTFS alternate
// stream), control characters, a last character that is a space or a dot
// (Windows drops them), and the device names of Windows (CON, PRN, AUX, NUL,
// COM0-9, LPT0-9, with the superscript digits too) in any case, alone or
// before an extension ("nul.txt", "Com1 .cal").
bool IsPortableFileName(const std::string& name);

// The user's folders as the desktop's "user-dirs.dirs" file names them
// (XDG_DOCUMENTS_DIR="$HOME/Documents"): key without "XDG_" and "_DIR"
// ("DOCUMENTS") to an absolute path. Lines that are not of that form, and
// paths neither absolute nor below "$HOME/", are left out.
std::map<std::string, std::string> ParseUserDirs(const std::string& text, const std::string& home);

// The base-directory rule: the variable's value when it is an absolute path,
// else home + fallback (e.g. "/.config"); empty when neither is known.
std::string BaseFolder(const char* variableValue, const std::string& home, const char* fallback);

}  // namespace qv
