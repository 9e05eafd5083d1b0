/*
 * Turns the command line into an ExportRequest, runs ExportLog on it and maps the outcome to an
 * exit status. Arguments are read in one pass; the first problem returns through Usage before
 * ExportLog runs, so a wrong command line touches no output. Conditions that need the whole line,
 * such as a log and at least one output, are checked after the loop. Help and version return as
 * soon as they are met, leaving later arguments unread.
 */
#include "export/ExportCommand.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "export/LogExport.h"

namespace qv {

namespace {

const char kProgram[] = "quarvix-export";

const char kUsage[] =
    "Usage: quarvix-export FILE.log [--csv OUT.csv] [--wav OUT.wav] [--range START:END]\n"
    "Converts a Quarvix log into files other programs read.\n"
    "\n"
    "  --csv OUT.csv      comma-separated text: time in seconds, CH1 and CH2 in\n"
    "                     volts, one line per sample pair, after comment lines\n"
    "                     (\"# \") with the log's settings\n"
    "  --wav OUT.wav      sound: two 16-bit channels (left CH1, right CH2) at the\n"
    "                     log's sample rate\n"
    "  --range START:END  only the samples from START to before END seconds;\n"
    "                     either may be left out (\"10:\", \":2.5\")\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "At least one of --csv and --wav is needed. An output appears only when the\n"
    "whole export succeeded; a file of the same name is replaced then.\n"
    "Exit status: 0 done, 1 the export failed, 2 a wrong command line.\n";

// A number of seconds: decimal, not negative, finite.
bool ParseSeconds(const std::string& text, double& value) {
    // Without this an empty text would pass as 0: strtod converts nothing and leaves end at the
    // start, which is then also the text's end.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Stopping short of the end rejects "5s"; isfinite rejects "inf" and "nan", which strtod reads
    // as numbers, and a value too large for a double.
    return end == text.c_str() + text.size() && std::isfinite(value) && value >= 0;
}

// A side left out keeps its ExportRange default: "10:" leaves the end at -1, the end of the log,
// and ":" selects everything. A second colon lands in the end text and fails there.
bool ParseRange(const std::string& text, ExportRange& range) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string start = text.substr(0, colon), end = text.substr(colon + 1);
    range = ExportRange{};
    if (!start.empty() && !ParseSeconds(start, range.startSeconds)) return false;
    if (!end.empty() && !ParseSeconds(end, range.endSeconds)) return false;
    return end.empty() || range.endSeconds >= range.startSeconds;
}

int Usage(std::ostream& err, const std::string& problem) {
    err << kProgram << ": " << problem << "\n"
        << "Try 'quarvix-export --help'.\n";
    return kExportExitUsage;
}

}  // namespace

int RunExportCommand(int argc, const char* const* argv, const char* version, std::ostream& out,
                     std::ostream& err) {
    ExportRequest request;
    bool haveLog = false, haveRange = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--csv=a=b.csv" names "a=b.csv"; an argument without the
        // two dashes keeps its "=".
        if (arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.erase(eq);
                inlineValue = true;
            }
        }
        // Captures i by reference: a value taken from the next argument moves the loop past it,
        // even when that value starts with a dash.
        const auto takeValue = [&](std::string& into) {
            if (inlineValue) {
                into = value;
            } else if (i + 1 < argc && argv[i + 1]) {
                into = argv[++i];
            } else {
                return false;
            }
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return kExportExitOk;
        } else if (arg == "--version") {
            out << kProgram << " " << version << "\n";
            return kExportExitOk;
        } else if (arg == "--csv" || arg == "--wav") {
            std::string& path = arg == "--csv" ? request.csvPath : request.wavPath;
            // An empty path stands for "not given yet", which is why an empty file name is refused
            // below.
            if (!path.empty()) return Usage(err, arg + " given twice");
            if (!takeValue(path) || path.empty()) return Usage(err, arg + " needs a file name");
        } else if (arg == "--range") {
            std::string text;
            if (haveRange) return Usage(err, "--range given twice");
            if (!takeValue(text) || !ParseRange(text, request.range))
                return Usage(err, "--range needs START:END in seconds, START not after END");
            haveRange = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not come here; it counts as a log name.
            return Usage(err, "unknown option '" + arg + "'");
        } else if (haveLog) {
            return Usage(err, "one log file at a time");
        } else {
            request.logPath = arg;
            haveLog = !arg.empty();
            if (!haveLog) return Usage(err, "the log file's name is empty");
        }
    }
    if (!haveLog) return Usage(err, "no log file given");
    if (request.csvPath.empty() && request.wavPath.empty()) return Usage(err, "no output given (--csv or --wav)");
    if (request.csvPath == request.logPath || request.wavPath == request.logPath)
        return Usage(err, "an output may not be the log itself");

    const ExportOutcome outcome = ExportLog(request);
    if (outcome.status != ExportStatus::Ok) {
        err << kProgram << ": " << outcome.message << "\n";
        return kExportExitFailed;
    }
    return kExportExitOk;
}

}  // namespace qv
