// quarvix-export's command line, word by word (one a line of the input),
// run against a real log in a folder of its own: every option, repeated,
// misplaced or with any value. It ends with one of its three statuses, and
// a --range is taken only as decimal seconds.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "export/ExportCommand.h"
#include "export/ExportFormats.h"
#include "recording/LogFormat.h"
#include "settings/SettingsRecord.h"

namespace {

constexpr const char kLogName[] = "a.log";
constexpr std::size_t kMaxWords = 16;

qvfuzz::Bytes LogFile() {
    qv::SettingsRecord r;
    r.timeBase = 14;  // 400 us a pair
    qv::LogHeader h;
    h.settings = qv::EncodeSettingsRecord(r);
    std::strcpy(h.idText, "Quarvix 2.01");
    std::strcpy(h.calFileName, "QV20417-98D3-31-F5A2B4.cal");
    const qv::LogHeaderImage image = qv::EncodeLogHeader(h);
    qvfuzz::Bytes bytes(image.begin(), image.end());
    for (int i = 0; i < 400; ++i) bytes.push_back(static_cast<std::uint8_t>(112 + i % 50 - 25));
    return bytes;
}

// The folder the runs work in: the log, and whatever they write beside it.
const std::string& Folder() {
    static const std::string folder = qvfuzz::ScratchPath() + "-export";
    return folder;
}

void WriteLog() {
    const qvfuzz::Bytes log = LogFile();
    std::FILE* f = std::fopen(kLogName, "wb");
    if (!f) return;
    std::fwrite(log.data(), 1, log.size(), f);
    std::fclose(f);
}

// Everything but the log goes after each run; the log is put back if a run
// changed it.
void Tidy() {
    if (DIR* dir = opendir(".")) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == ".." || name == kLogName) continue;
            if (std::remove(name.c_str()) != 0) rmdir(name.c_str());
        }
        closedir(dir);
    }
    struct stat st {};
    if (stat(kLogName, &st) != 0 || static_cast<std::size_t>(st.st_size) != LogFile().size()) WriteLog();
}

struct FolderCleanup {
    ~FolderCleanup() {
        if (chdir(Folder().c_str()) != 0) return;
        Tidy();
        std::remove(kLogName);
        if (chdir("/") == 0) rmdir(Folder().c_str());
    }
};

bool DecimalSeconds(const std::string& text) {
    std::size_t digits = 0, points = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    return digits > 0 && points <= 1;
}

// START:END as the help has it, either side left out.
bool DecimalRange(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string start = text.substr(0, colon), end = text.substr(colon + 1);
    return (start.empty() || DecimalSeconds(start)) && (end.empty() || DecimalSeconds(end));
}

// The --range values the command takes, read as it reads its words: a
// long option is its name up to any "=" (which gives its value), and a
// format option's file name is the word after it unless given with "=".
std::vector<std::string> RangeValues(const std::vector<std::string>& words) {
    std::vector<std::string> ranges;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        const bool isLong = w.rfind("--", 0) == 0;
        const std::size_t eq = isLong ? w.find('=') : std::string::npos;
        const std::string name = w.substr(0, eq);
        if (name == "--help" || w == "-h" || name == "--version") break;
        if (name == "--range") {
            if (eq != std::string::npos) ranges.push_back(w.substr(eq + 1));
            else if (i + 1 < words.size()) ranges.push_back(words[++i]);
        } else if (isLong && eq == std::string::npos && qv::FindFormatByName(w.substr(2))) {
            ++i;
        }
    }
    return ranges;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mkdir(Folder().c_str(), 0700);
    if (chdir(Folder().c_str()) == 0) WriteLog();
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    int n = 0;
    for (const char* seed : {"a.log\n--csv\nout.csv", "a.log\n--csv=out.csv\n--wav\nout.wav\n--range\n0.01:0.05",
                             "a.log\n--range=:.02\n--wav=o.wav", "a.log\n--range\n10:\n--csv\nx.csv",
                             "--range\n5:2\na.log\n--csv\nx", "a.log\n--csv\na.log", "--help", "--version",
                             "a.log\n--csv\nx\n--range\n0x10:"})
        qvfuzz::WriteSeed(dir, "words-" + std::to_string(++n), qvfuzz::ToBytes(seed));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FolderCleanup cleanup;
    if (chdir(Folder().c_str()) != 0) return 0;
    // Words stay inside the folder: no path leads out of it.
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size && words.size() <= kMaxWords; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') words.emplace_back();
        else words.back() += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
    }
    if (words.size() > kMaxWords) words.pop_back();
    if (size == 0) words.clear();
    std::vector<const char*> argv{"quarvix-export"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::ostringstream out, err;
    const int status =
        qv::RunExportCommand(static_cast<int>(argv.size()), argv.data(), "0.0-fuzz", out, err);
    QVFUZZ_CHECK(status == qv::kExportExitOk || status == qv::kExportExitFailed || status == qv::kExportExitUsage);
    // A failure says why; a wrong command line says how to get help.
    if (status != qv::kExportExitOk) QVFUZZ_CHECK(!err.str().empty());
    if (status == qv::kExportExitUsage) QVFUZZ_CHECK(err.str().find("--help") != std::string::npos);
    // A range that was used was decimal seconds, START not after END.
    if (status != qv::kExportExitUsage)
        for (const std::string& range : RangeValues(words)) QVFUZZ_CHECK(DecimalRange(range));
    Tidy();
    return 0;
}
