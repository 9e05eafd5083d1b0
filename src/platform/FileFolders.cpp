/*
 * Works out which folder holds the settings, the calibration files, the logs and the snapshots,
 * and keeps the path and name rules this rests on. WindowsFolderFacts fills a FolderFacts from the
 * callbacks it is handed, and ChooseFileFolders then picks the first rule that applies. BaseFolder
 * and ParseUserDirs yield the same kind of folder texts from environment values and a desktop
 * file. Nothing here touches the disk itself or keeps state between calls. An empty text means
 * unknown, so the fallbacks test for empty.
 */
#include "platform/FileFolders.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace qv {

namespace {

bool Absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// A folder below base, or base's fallback when the base is unknown.
std::string Below(const std::string& base, const std::string& name, const std::string& fallback) {
    return base.empty() ? fallback : PathInFolder(base, name);
}

// A path with both separators, such as "C:/Users\ann", does not count, so PathInFolder goes on
// with a slash there.
bool WindowsFolder(const std::string& folder) {
    return folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
}

// The empty folder is turned away first: PathInFolder would give the bare file name, and the test
// would then look in the working folder.
bool HoldsProgramFiles(const WindowsFolderSources& s, const std::string& folder) {
    return !folder.empty() && s.isFile &&
           (s.isFile(PathInFolder(folder, "Quarvix.cfg")) || s.isFile(PathInFolder(folder, "Quarvix.com")));
}

}  // namespace

FileFolders StartFolderOnly(const std::string& folder) {
    return FileFolders{folder, folder, folder, folder};
}

// Only the two dialog folders are replaced, so settings and data stay in folder whatever the facts
// say.
FileFolders ProgramFilesIn(const std::string& folder, const FolderFacts& facts) {
    FileFolders f = StartFolderOnly(folder);
    if (!facts.documentsFolder.empty()) f.documents = facts.documentsFolder;
    if (!facts.picturesFolder.empty()) f.pictures = facts.picturesFolder;
    return f;
}

// The order of the tests is the precedence. A folder from the command line wins even over
// startFolderOnly, and still gets the user's documents and pictures; startFolderOnly ignores those
// two.
FileFolders ChooseFileFolders(const FolderFacts& facts, const std::optional<std::string>& explicitFolder) {
    if (explicitFolder) return ProgramFilesIn(*explicitFolder, facts);
    if (facts.startFolderOnly) return StartFolderOnly(facts.startFolder);
    // An empty programFolder is skipped even when flagged, since it would turn every file path
    // into a relative one.
    if (facts.programFolderHoldsProgramFiles && !facts.programFolder.empty())
        return ProgramFilesIn(facts.programFolder, facts);
    if (facts.startHoldsProgramFiles) return ProgramFilesIn(facts.startFolder, facts);
    FileFolders f;
    // Without a known home the files stay where they always were.
    f.settings = Below(facts.configHome, facts.ownFolderName, facts.startFolder);
    // Settings and data fall back separately: with configHome "/home/ann/.config" and no dataHome,
    // settings go to "/home/ann/.config/quarvix" and data to the start folder.
    f.data = Below(facts.dataHome, facts.ownFolderName, facts.startFolder);
    f.documents = facts.documentsFolder.empty() ? facts.startFolder : facts.documentsFolder;
    f.pictures = facts.picturesFolder.empty() ? facts.startFolder : facts.picturesFolder;
    return f;
}

std::string FirstDialogFolder(const std::string& lastUsed, const std::string& standard,
                              const std::function<bool(const std::string&)>& isFolder) {
    // Calling an empty std::function throws, so isFolder is tested before it is used.
    return !lastUsed.empty() && isFolder && isFolder(lastUsed) ? lastUsed : standard;
}

bool IsPortableFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        // Where char is signed, the bytes of UTF-8 letters are negative and would fail the test
        // against 0x20; the cast lets them through.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
        if (std::strchr("<>:\"/\\|?*", c) != nullptr) return false;
    }
    if (name.back() == ' ' || name.back() == '.') return false;
    // Windows takes a device name for the device whatever follows its first
    // dot, and with spaces before that dot.
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return false;
    // "com1 .cal" has the stem "COM1" by now, leaving "1", and is refused. "COM" is too short and
    // "COM10" leaves two digits, so both pass.
    if (stem.size() >= 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0)) {
        const std::string digit = stem.substr(3);
        if (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) return false;
        // "\xC2\xB9", "\xC2\xB2", "\xC2\xB3": superscript one, two, three in UTF-8.
        if (digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3") return false;
    }
    return true;
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    // A drive's root already ends in its separator: "C:\" and "a.cal" give "C:\a.cal", not a
    // doubled backslash.
    if (WindowsFolder(folder)) return folder.back() == '\\' ? folder + name : folder + "\\" + name;
    return folder + "/" + name;
}

bool IsAbsoluteWindowsPath(const std::string& path) {
    const auto slash = [](char c) { return c == '\\' || c == '/'; };
    // The separator after the colon is required because "C:x" is relative to the current folder of
    // drive C.
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && slash(path[2]))
        return true;
    // A share: two separators, then a server's name.
    return path.size() >= 3 && slash(path[0]) && slash(path[1]) && !slash(path[2]);
}

// The fallbacks form a chain, so the order of the steps matters: the profile must be settled
// before documents, and documents before pictures. With only the profile "C:\Users\ann" existing,
// both dialog folders become that.
FolderFacts WindowsFolderFacts(const WindowsFolderSources& s) {
    FolderFacts facts;
    facts.ownFolderName = kWindowsProgramFolderName;
    facts.startFolder = s.workingFolder;
    facts.startHoldsProgramFiles = HoldsProgramFiles(s, s.workingFolder);
    facts.programFolder = s.exeFolder;
    facts.programFolderHoldsProgramFiles = HoldsProgramFiles(s, s.exeFolder);
    // A missing callback and a relative answer both come out as empty, so the callers have one
    // case to handle.
    const auto known = [&](WindowsKnownFolder id) {
        const std::string folder = s.knownFolder ? s.knownFolder(id) : std::string();
        return IsAbsoluteWindowsPath(folder) ? folder : std::string();
    };
    const auto variable = [&](const char* name) {
        const std::string value = s.variable ? s.variable(name) : std::string();
        return IsAbsoluteWindowsPath(value) ? value : std::string();
    };
    // Asked only for the folders where dialogs start; the settings base is taken without having to
    // exist.
    const auto existing = [&](const std::string& folder) {
        return !folder.empty() && s.isFolder && s.isFolder(folder) ? folder : std::string();
    };
    std::string appData = known(WindowsKnownFolder::RoamingAppData);
    if (appData.empty()) appData = variable("APPDATA");
    // The calibration files belong to an instrument (they are named by its
    // serial), which goes from computer to computer with its user: they
    // roam with the settings rather than stay on one machine.
    facts.configHome = facts.dataHome = appData;
    std::string profile = existing(known(WindowsKnownFolder::Profile));
    if (profile.empty()) profile = existing(variable("USERPROFILE"));
    facts.documentsFolder = existing(known(WindowsKnownFolder::Documents));
    if (facts.documentsFolder.empty()) facts.documentsFolder = profile;
    facts.picturesFolder = existing(known(WindowsKnownFolder::Pictures));
    if (facts.picturesFolder.empty()) facts.picturesFolder = facts.documentsFolder;
    return facts;
}

std::string BaseFolder(const char* variableValue, const std::string& home, const char* fallback) {
    // A relative value is invalid by the rule and is ignored.
    if (variableValue && Absolute(variableValue)) return variableValue;
    if (!Absolute(home)) return std::string();
    // PathInFolder adds the separator, so the fallback's own slash is dropped: "/home/ann" and
    // "/.config" give "/home/ann/.config". fallback must not be null.
    return PathInFolder(home, fallback[0] == '/' ? fallback + 1 : fallback);
}

// Lines are matched exactly, without trimming: a space before the key or around the equals sign
// drops the line. When a key comes twice, the later usable line wins.
std::map<std::string, std::string> ParseUserDirs(const std::string& text, const std::string& home) {
    std::map<std::string, std::string> dirs;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string prefix = "XDG_", suffix = "_DIR";
        // The length test comes first so that the subtraction below cannot wrap. It also refuses
        // "XDG__DIR", whose name part is empty.
        if (key.size() <= prefix.size() + suffix.size() || key.compare(0, prefix.size(), prefix) != 0 ||
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string value = line.substr(eq + 1);
        // A lone quote would be both first and last character, and the length minus 2 would wrap;
        // hence the minimum of two.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // The file may escape characters; such a path is read as written.
        std::string path;
        if (value.compare(0, 6, "$HOME/") == 0 || value == "$HOME") {
            if (!Absolute(home)) continue;
            // Dropping the five characters of "$HOME" keeps the slash, so "$HOME/Documents"
            // becomes "/home/ann/Documents"; a bare "$HOME" adds nothing.
            path = home + value.substr(5);
        } else if (Absolute(value)) {
            path = value;
        } else {
            continue;
        }
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        dirs[key.substr(prefix.size(), key.size() - prefix.size() - suffix.size())] = path;
    }
    return dirs;
}

// A path that ends in a separator gives an empty name.
std::string FileNameOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qv
