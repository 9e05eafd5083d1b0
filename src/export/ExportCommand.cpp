/*
 * Turns the arguments of the export program into one ExportRequest, runs it through ExportLog and
 * maps the outcome to an exit status. The format table supplies the output options, their help
 * lines and the lists in messages, and the parser keeps one path per table entry under the same
 * index. Arguments are read in a single pass; checks that involve several of them wait until the
 * pass is over, and the export starts only after these have passed. A wrong command line ends
 * through Usage, a failed export with its own status and message.
 */
#include "export/ExportCommand.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/ExportFormats.h"
#include "export/LogExport.h"
#include "model/ProbeFactors.h"
#include "platform/Translation.h"

namespace qv {

namespace {

const char kProgram[] = "quarvix-export";

// The option column of the help: "  --range START:END  " and the like.
constexpr std::size_t kOptionWidth = 21;

std::string OptionOf(const ExportFormat& format) { return "--" + format.name; }
// Shows the format's first extension, so a table entry needs at least one.
std::string OptionWithFile(const ExportFormat& format) { return OptionOf(format) + " OUT." + format.extensions[0]; }

// "--csv", "--csv and --wav", "--csv, --wav and --xyz".
std::string OptionList(const char* lastJoin) {
    const std::vector<ExportFormat>& formats = ExportFormats();
    std::string list;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // lastJoin brings its own spaces and stands only before the last entry, so a single format
        // is listed without any join.
        if (i > 0) list += i + 1 == formats.size() ? lastJoin : ", ";
        list += OptionOf(formats[i]);
    }
    return list;
}

void PutOption(std::string& text, const std::string& option, const std::string& description) {
    std::string line = "  " + option;
    // Pads to the description column while at least two spaces remain. "  --help" has 8 characters
    // and gets 13 spaces; "  --range START:END" has 19 and gets 2. A longer option also gets 2,
    // and its description starts further right.
    line.append(line.size() + 2 <= kOptionWidth ? kOptionWidth - line.size() : 2, ' ');
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = description.find('\n', start);
        // On the last line end is npos, and end - start is still larger than what remains, so
        // substr stops at the end of the text.
        text += line + description.substr(start, end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
        // Further lines of the description start with blanks in place of the option.
        line.assign(kOptionWidth, ' ');
    }
}

// Words of text in lines of at most 76 characters.
std::string Wrapped(const std::string& text) {
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word. A word longer than 76 is not cut but gets a line of
        // its own. Lengths are counted in bytes, so a multi-byte character counts more than once.
        if (!line.empty() && line.size() + 1 + word.size() > 76) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line + "\n";
}

// The help, its formats read from the table, in the user's language
// (the options and the file names stay as they are typed).
std::string HelpText() {
    std::string text = std::string(Translate("Usage:")) + " quarvix-export FILE.log";
    for (const ExportFormat& format : ExportFormats()) text += " [" + OptionWithFile(format) + "]";
    text += " [--range START:END] [--probe1 N] [--probe2 N] [--separator SEP] [--decimal MARK] [--float32]\n";
    text += std::string(Translate("Converts a Quarvix log into files other programs read.")) + "\n\n";
    // The description in the table is itself the key for its translation, so changing its wording
    // there needs the same change in the translations.
    for (const ExportFormat& format : ExportFormats())
        PutOption(text, OptionWithFile(format), Translate(format.description.c_str()));
    PutOption(text, "--range START:END",
              Translate("only the samples from START to before END seconds;\n"
                        "either may be left out (\"10:\", \":2.5\")"));
    PutOption(text, "--probe1 N",
              Translate("CH1's probe factor, 1 (the default), 10 or 100:\n"
                        "its volts are written at the probe's tip"));
    PutOption(text, "--probe2 N", Translate("the same for CH2"));
    PutOption(text, "--separator SEP",
              Translate("the CSV's column separator: comma (the default),\n"
                        "semicolon or tab"));
    PutOption(text, "--decimal MARK",
              Translate("the CSV's decimal mark: point (the default) or comma;\n"
                        "a decimal comma needs --separator semicolon or tab"));
    PutOption(text, "--float32", Translate("the NumPy array in 32-bit floats"));
    PutOption(text, "--help", Translate("this text"));
    PutOption(text, "--version", Translate("the program's version"));
    char needed[512];
    // The translated sentence is the format string, so a translation must keep exactly one %s. A
    // result longer than 511 bytes is cut to fit.
    std::snprintf(needed, sizeof needed,
                  Translate("At least one of %s is needed. An output appears only when the whole export succeeded; "
                            "a file of the same name is replaced then."),
                  OptionList(Translate(" and ")).c_str());
    text += "\n" + Wrapped(needed) + Translate("Exit status: 0 done, 1 the export failed, 2 a wrong command line.") +
            "\n";
    return text;
}

// A number of seconds as the help writes them: digits with at most one
// decimal point ("10", "2.5", ".5", "3."), nothing else. The C library's
// reader would also take hex ("0x10" as 16 s), exponents, signs, leading
// spaces and the locale's decimal sign, none of which a user means as
// seconds; from_chars reads the same digits in any locale.
bool ParseSeconds(const std::string& text, double& value) {
    std::size_t digits = 0, points = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    // Turns down "." for having no digit and "1.2.3" for its second point. An empty text fails as
    // well, which is why ParseRange looks for empty sides first.
    if (digits == 0 || points > 1) return false;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // Digits too many for a double make from_chars report an error, so a huge number is refused
    // rather than read as infinity.
    return read.ec == std::errc() && read.ptr == text.data() + text.size() && std::isfinite(value) && value >= 0;
}

// An empty side keeps the default of ExportRange, so ":" alone is accepted and sets no limit of
// its own. "1:2:3" fails because its end would be "2:3". When this returns false, range may
// already be partly changed.
bool ParseRange(const std::string& text, ExportRange& range) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string start = text.substr(0, colon), end = text.substr(colon + 1);
    range = ExportRange{};
    if (!start.empty() && !ParseSeconds(start, range.startSeconds)) return false;
    if (!end.empty() && !ParseSeconds(end, range.endSeconds)) return false;
    // Equal ends pass: "2:2" is a valid range, "5:2" is not. Without an end there is nothing to
    // compare.
    return end.empty() || range.endSeconds >= range.startSeconds;
}

// Returns the exit status so that a caller can report and leave in one statement. These messages
// are not translated, unlike the help.
int Usage(std::ostream& err, const std::string& problem) {
    err << kProgram << ": " << problem << "\n"
        << "Try 'quarvix-export --help'.\n";
    return kExportExitUsage;
}

}  // namespace

int RunExportCommand(int argc, const char* const* argv, const char* version, std::ostream& out,
                     std::ostream& err) {
    ExportRequest request;
    // One file per format, in the table's order: the order they are written.
    const std::vector<ExportFormat>& formats = ExportFormats();
    // An empty path means the format was not asked for. That is also how a repeated option is
    // noticed, so an empty file name has to be refused.
    std::vector<std::string> paths(formats.size());
    // Kept apart from the values, because an option given with its default value, such as
    // "--separator comma", would otherwise look as if it had not been given.
    bool haveLog = false, haveRange = false, haveSeparator = false, haveDecimal = false, haveFloat32 = false;
    std::array<bool, kChannelCount> haveProbe{};
    ExportOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool inlineValue = false;
        if (arg.compare(0, 2, "--") == 0) {
            // Splits "--range=1:5" into "--range" and "1:5". Only the first equals sign counts, so
            // "--csv=a=b.csv" names the file "a=b.csv". A log's name containing one stays whole,
            // as it does not start with "--".
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.erase(eq);
                inlineValue = true;
            }
        }
        // Takes the value after the equals sign, or else the next argument, advancing i so that
        // the loop does not read it again. The next argument is taken whatever it looks like, even
        // if it begins with a dash.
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
        const ExportFormat* format = arg.compare(0, 2, "--") == 0 ? FindFormatByName(arg.substr(2)) : nullptr;
        // Answered as soon as it is reached: a mistake earlier on the line is reported instead,
        // and whatever follows is not looked at.
        if (arg == "--help" || arg == "-h") {
            out << HelpText();
            return kExportExitOk;
        } else if (arg == "--version") {
            out << kProgram << " " << version << "\n";
            return kExportExitOk;
        } else if (format) {
            // The index comes from the distance between two pointers, so FindFormatByName must
            // return an element of the very vector ExportFormats gives.
            std::string& path = paths[static_cast<std::size_t>(format - formats.data())];
            if (!path.empty()) return Usage(err, arg + " given twice");
            if (!takeValue(path) || path.empty()) return Usage(err, arg + " needs a file name");
        } else if (arg == "--range") {
            std::string text;
            if (haveRange) return Usage(err, "--range given twice");
            if (!takeValue(text) || !ParseRange(text, request.range))
                return Usage(err, "--range needs START:END in seconds, START not after END");
            haveRange = true;
        } else if (arg == "--probe1" || arg == "--probe2") {
            const std::size_t c = arg == "--probe1" ? 0 : 1;
            std::string text;
            if (haveProbe[c]) return Usage(err, arg + " given twice");
            // The factor goes straight into the request, and 0 stands for a text that is not a
            // valid factor.
            if (!takeValue(text) || (request.probes[c] = ProbeFactorFromText(text)) == 0)
                return Usage(err, arg + " needs 1, 10 or 100");
            haveProbe[c] = true;
        } else if (arg == "--separator") {
            std::string text;
            if (haveSeparator) return Usage(err, "--separator given twice");
            if (!takeValue(text) || !ParseSeparatorName(text, options.separator))
                return Usage(err, "--separator needs comma, semicolon or tab");
            haveSeparator = true;
        } else if (arg == "--decimal") {
            std::string text;
            if (haveDecimal) return Usage(err, "--decimal given twice");
            if (!takeValue(text) || !ParseDecimalName(text, options.decimal))
                return Usage(err, "--decimal needs point or comma");
            haveDecimal = true;
        } else if (arg == "--float32" && !inlineValue) {
            // Reached only without an inline value; "--float32=1" ends as an unknown option.
            if (haveFloat32) return Usage(err, "--float32 given twice");
            options.float32 = haveFloat32 = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not come here but is taken as the log's file name.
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
    // Tested after the loop, since the two options may come in either order and each may be left
    // at its default.
    if (options.decimal == ',' && options.separator == ',')
        return Usage(err, "--decimal comma needs --separator semicolon or tab (a comma would be ambiguous)");
    // Follows the table's order, not that of the command line. The options are complete by now, so
    // "--csv a.csv --separator tab" works as well as the reverse.
    for (std::size_t f = 0; f < formats.size(); ++f)
        if (!paths[f].empty()) request.outputs.push_back({&formats[f], paths[f], options});
    if (request.outputs.empty()) return Usage(err, "no output given (" + OptionList(" or ") + ")");
    // By the files the paths name, not their spelling: "./in.log", a link
    // to the log, or one file for two formats.
    const OutputClash clash = FindOutputClash(request.logPath, request.outputs);
    if (clash.found && clash.withLog) return Usage(err, "an output may not be the log itself");
    // The indexes count the requested outputs, not the table's formats. With only the first and
    // third formats requested, they would be 0 and 1.
    if (clash.found)
        return Usage(err, OptionOf(*request.outputs[clash.first].format) + " and " +
                              OptionOf(*request.outputs[clash.second].format) + " name the same file");

    // Success prints nothing; a failure's text comes from the outcome.
    const ExportOutcome outcome = ExportLog(request);
    if (outcome.status != ExportStatus::Ok) {
        err << kProgram << ": " << outcome.message << "\n";
        return kExportExitFailed;
    }
    return kExportExitOk;
}

}  // namespace qv
