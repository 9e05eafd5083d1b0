#pragma once
// Where the program keeps its files. A folder that already holds the
// program's own files ("Quarvix.cfg" or "Quarvix.com") is a portable install
// and keeps them all, as does a folder named on the command line; otherwise
// the settings and the last port go to the desktop's folder for settings,
// calibration files to its folder for data. Either way the file dialogs
// start in the user's documents (logs) and pictures (snapshots), the
// program's folder only where the platform knows none.
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qv {

// The program's own folder below a base folder.
constexpr const char* kProgramFolderName = "quarvix";

// What the platform layer found out about the user's folders (Platform.h).
// Empty texts are unknown.
struct FolderFacts {
    std::string startFolder;         // the working folder at start, absolute
    bool startHoldsProgramFiles = false;
    bool startFolderOnly = false;    // a platform that keeps everything there
    // The executable's folder, when a copy unpacked from an archive keeps
    // its files beside the program (Windows); it wins over the start folder.
    std::string programFolder;
    bool programFolderHoldsProgramFiles = false;
    std::string configHome;          // e.g. ~/.config
    std::string dataHome;            // e.g. ~/.local/share
    std::string documentsFolder;
    std::string picturesFolder;
    // The program's folder below configHome and dataHome, as the platform
    // spells such folders.
    std::string ownFolderName = kProgramFolderName;
};

struct FileFolders {
    std::string settings;   // "Quarvix.cfg", "Quarvix.com"
    std::string data;       // calibration files
    std::string documents;  // first folder of the log dialogs
    std::string pictures;   // first folder of the snapshot dialog
};

// explicitFolder: the folder named on the command line (absolute).
FileFolders ChooseFileFolders(const FolderFacts& facts, const std::optional<std::string>& explicitFolder);

// Every folder the same: the working folder as the program always used it.
FileFolders StartFolderOnly(const std::string& folder);
// The program's own files in folder, the dialogs in the user's folders of
// facts (folder where those are unknown).
FileFolders ProgramFilesIn(const std::string& folder, const FolderFacts& facts);

// The folder a file dialog opens in: the one last used for its kind of file
// while it is still a folder, else the standard one (documents, pictures).
std::string FirstDialogFolder(const std::string& lastUsed, const std::string& standard,
                              const std::function<bool(const std::string&)>& isFolder);

// name inside folder; name alone when folder is empty (the working folder).
// A Windows folder ("C:\Users\ann", with backslashes and no slash) is
// joined with a backslash, every other with a slash.
std::string PathInFolder(const std::string& folder, const std::string& name);

// The file's own name: what follows the last slash or backslash of path.
std::string FileNameOfPath(const std::string& path);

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

// Windows: the folders the shell knows for the user, asked by their known
// folder ids (windows/WindowsPlatform.cpp), and what else the rules read,
// behind calls a test can replace.
enum class WindowsKnownFolder { RoamingAppData, Documents, Pictures, Profile };

struct WindowsFolderSources {
    std::string workingFolder;  // absolute
    std::string exeFolder;      // the folder of Quarvix.exe; empty when unknown
    // The shell's folder; empty when it has none (a service account, a
    // broken profile).
    std::function<std::string(WindowsKnownFolder)> knownFolder;
    // An environment variable's value; empty when it is not set.
    std::function<std::string(const char*)> variable;
    std::function<bool(const std::string&)> isFile;
    std::function<bool(const std::string&)> isFolder;
};

// The program's folder below %APPDATA% as Windows users know it.
constexpr const char* kWindowsProgramFolderName = "Quarvix";

// The Windows rules: settings, the last port and the calibration files in
// %APPDATA%\Quarvix (the shell's folder, else the variable), roaming with
// the user as the instrument does; the dialogs start in Documents and
// Pictures when those folders exist (else the profile folder); a copy whose folder, or whose working folder, already
// holds "Quarvix.cfg" or "Quarvix.com" keeps everything there.
FolderFacts WindowsFolderFacts(const WindowsFolderSources& sources);

// True for "C:\x", "C:/x" and "\\server\share": a Windows path that
// does not depend on the working folder or drive.
bool IsAbsoluteWindowsPath(const std::string& path);

}  // namespace qv
