/*
 * Turns the shell arguments into a CliCommand: a job with its options, a request for help or the
 * version, or an error with its message. Parser::Run first looks for --help and --version, then
 * hands one option after another to Option, which stores values and refuses repeats. Rules that
 * join several options wait for Finish, because options may come in any order. The small parsers
 * for labels, counts, durations and volts leave their output alone when they refuse a text. The
 * help text draws its labels and formats from the same tables as the parser.
 */
#include "cli/CliOptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/PortNames.h"
#include "device/SerialPorts.h"
#include "dsp/Reconstruction.h"
#include "export/BlockExport.h"
#include "export/ExportFormats.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"
#include "panel/PanelSteps.h"
#include "platform/Translation.h"
#include "settings/SnapshotType.h"

namespace qv {

namespace {

// A label as typed compared with the window's: case, spaces and the decimal
// sign do not matter ("2.5ms/div" is "2,5 ms/div"), so a shell user need not
// quote or guess.
std::string LabelKey(const std::string& text) {
    // Both sides of a comparison go through this key, so "2,5 ms/div" and "2.5MS/DIV" both become
    // "2.5ms/div".
    std::string key;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (c == ',') c = '.';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        key += c;
    }
    return key;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Changes ASCII letters only, so the result does not depend on the locale and the bytes of UTF-8
// text pass through unchanged.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Strips blanks and tabs at both ends; a text of nothing else becomes empty.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits at commas and trims each part: "2 V/div, dc" gives "2 V/div" and "dc". Empty parts are
// kept, so "dc," gives "dc" and "", and an empty text gives one empty field. The result therefore
// has at least one element, which TriggerOption relies on.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        fields.push_back(Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The V/div labels in table order, quoted, for error messages and the help.
std::string VoltsLabels() {
    std::string list;
    for (int i = 0; i < kVoltsIndexCount; ++i) list += (i ? ", " : "") + Quoted(NearestVoltsScale(i).label);
    return list;
}

// Lists the labels whose index passes keep. The comma depends on the list being empty, not on i,
// since the first indices may be filtered out.
std::string TimeBaseLabels(bool (*keep)(int)) {
    std::string list;
    for (int i = 0; i < kTimeBaseIndexCount; ++i)
        if (keep(i)) list += (list.empty() ? "" : ", ") + Quoted(TimeBaseAt(i).label);
    return list;
}

// The filter that lets each index through, for the message that lists the whole table.
bool AnyTimeBase(int) { return true; }

// Words of text in lines of at most width characters, each indented.
std::string Indented(const std::string& text, std::size_t indent, std::size_t width) {
    // Text is broken only at ", ", so a label with a blank inside, such as "2 V/div", stays in one
    // piece.
    std::string out, line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(", ", start);
        // The comma stays with its word, and the blank after it is skipped when start moves on.
        // With "aa, bb" the find gives 2, end becomes 3, the word is "aa," and the next start is
        // 4. At the last word start ends up past the text, which stops the loop.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string word = text.substr(start, end - start);
        // The 1 is the blank that would join the word to the line. An empty line takes its word
        // whatever the length, so a word wider than the width gets a line of its own.
        if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
            out += std::string(indent, ' ') + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    // The last line is still waiting here, as the loop writes a line only when the next word does
    // not fit.
    return out + std::string(indent, ' ') + line + "\n";
}
// Gives TimeBaseLabels the recording rule as its filter.
bool Recordable(int index) { return RecordingAllowed(index); }

// The first label with the same key wins; a text that matches none is left for the caller to
// report.
std::optional<int> VoltsIndexOf(const std::string& text) {
    for (int i = 0; i < kVoltsIndexCount; ++i)
        if (LabelKey(text) == LabelKey(NearestVoltsScale(i).label)) return i;
    return std::nullopt;
}

// Works as VoltsIndexOf does, over the time base table.
std::optional<int> TimeBaseIndexOf(const std::string& text) {
    for (int i = 0; i < kTimeBaseIndexCount; ++i)
        if (LabelKey(text) == LabelKey(TimeBaseAt(i).label)) return i;
    return std::nullopt;
}

// Whole numbers of 1..limit, digits only.
bool ParseCount(const std::string& text, std::uint64_t limit, std::uint64_t& value) {
    // Twelve digits stay below 10^12, so the sum in v cannot overflow 64 bits. Leading zeros count
    // towards the length.
    if (text.empty() || text.size() > 12) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // The range is tested before value is written, so a refused text leaves the caller's number as
    // it was.
    if (v < 1 || v > limit) return false;
    value = v;
    return true;
}

// A decimal number without exponent, sign allowed, as the part before a unit.
bool ParseDecimal(const std::string& text, double& value) {
    // The form is checked by hand before strtod sees it, because strtod would also take "1e5",
    // "0x10", "inf" and "nan".
    if (text.empty() || text.size() > 24) return false;
    std::size_t i = 0, digits = 0;
    if (text[i] == '-' || text[i] == '+') ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
    }
    // Something left over, as in "1.2.3", fails here. The digit count refuses "-" and "." while
    // "5." and ".5" pass.
    if (i != text.size() || digits == 0) return false;
    value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value);
}

// The export table's formats beside the CSV, as --capture's other files:
// the blocks one after another.
std::string FormatOptionsHelp() {
    std::string text;
    for (const ExportFormat& format : ExportFormats()) {
        // The CSV has its own option and its own paragraph in the help.
        if (format.name == "csv") continue;
        std::string line = "  --" + format.name + " FILE." + format.extensions.front();
        // Pads to column 25, where the descriptions start: a line of 18 characters gets 7 blanks,
        // and one of 25 or more gets a single blank.
        line.append(line.size() < 25 ? 25 - line.size() : 1, ' ');
        text += line + Translate(format.label.c_str()) + Translate(", the blocks one after another") + "\n";
    }
    return text + Translate("  --separator SEP        the CSV's separator: comma (the default), semicolon or tab\n") +
           Translate("  --decimal MARK         the CSV's decimal mark: point (the default) or comma\n") +
           Translate("  --float32              the NumPy array in 32-bit floats\n");
}

// The largest N that --capture takes; the error message is built from it too.
constexpr std::uint64_t kMaxBlocks = 1000000;
// Seven days, or 604800000 ms; ParseCliDuration takes exactly this much and refuses more.
constexpr double kMaxRecordMs = 7.0 * 24 * 3600 * 1000;

// The position in the arguments and the option being read. It holds a reference to the argument
// list, so the list has to outlive it.
struct Reader {
    explicit Reader(const std::vector<std::string>& all) : args(all) {}
    const std::vector<std::string>& args;
    std::size_t i = 0;
    std::string name;   // the option, without any "=value"
    std::string value;  // its value when it had "=value"
    bool inlineValue = false;

    // The option's value: after "=" or the next argument.
    bool Take(std::string& out) {
        // An inline value is handed out on each call, without moving i. An option with a second
        // value has to clear inlineValue first, as --record does.
        if (inlineValue) {
            out = value;
            return true;
        }
        if (i + 1 >= args.size()) return false;
        // Moving i here makes the loop in Run go on after the value, so the value is not read as
        // an option.
        out = args[++i];
        return true;
    }
};

// Reads one command line and is then done. The fields fill m_command as options arrive, and the
// Given flags tell an option that was typed from a default, which is how repeats are found.
class Parser {
public:
    // Without ports, --port takes any text that is not empty.
    Parser(const std::vector<std::string>& args, const SerialPorts* ports) : m_reader(args), m_ports(ports) {}

    CliCommand Run();

private:
    // Returns false so that it can close a return statement or an && chain. It replaces an earlier
    // message, which lets a caller put a more exact one over that of needs.
    bool Fail(const std::string& message) {
        m_command.action = CliCommand::Action::Error;
        m_command.message = message;
        return false;
    }
    bool SetJob(CliJob job, const std::string& option);
    bool ChannelOption(int channel, const std::string& option, const std::string& text);
    bool TimeBaseOption(const std::string& text);
    bool TriggerOption(const std::string& text);
    bool Option();
    bool Finish();

    Reader m_reader;
    const SerialPorts* m_ports;
    CliCommand m_command;
    // Bound to the options inside m_command. Assigning a new value to m_command keeps it valid,
    // but a copied Parser would still refer to the options of the first.
    CliOptions& o = m_command.options;
    std::string m_jobOption;
    std::string m_settingOption;  // the first setting given
    bool m_channelGiven[kChannelCount] = {false, false};
    bool m_timeBaseGiven = false, m_triggerGiven = false, m_singleGiven = false, m_captureGiven = false;
    bool m_csvGiven = false;
    bool m_separatorGiven = false, m_decimalGiven = false, m_float32Given = false;
    bool m_probeGiven[kChannelCount] = {false, false};
    // The level stays in volts until Finish, since the size of a step depends on a V/div and a
    // probe factor that may come later.
    std::optional<double> m_triggerVolts;
};

// Takes the job if none is set. The option's name is kept so that a second job, or an option
// without use for this one, can be reported as typed.
bool Parser::SetJob(CliJob job, const std::string& option) {
    if (o.job != CliJob::None)
        return Fail(m_jobOption == option ? option + " given twice"
                                          : m_jobOption + " and " + option + " cannot be combined: one job at a time");
    o.job = job;
    m_jobOption = option;
    return true;
}

// Applies the comma-separated fields in any order, for example "2 V/div",dc,inv. What is not named
// keeps its default.
bool Parser::ChannelOption(int channel, const std::string& option, const std::string& text) {
    if (m_channelGiven[channel]) return Fail(option + " given twice");
    m_channelGiven[channel] = true;
    qv::Channel& ch = o.panel.channels[static_cast<std::size_t>(channel)];
    // One flag for each kind of setting, so that "dc,ac" is refused although the two words differ.
    bool volts = false, onOff = false, coupling = false, invert = false;
    for (const std::string& field : Fields(text)) {
        const std::string word = Lower(field);
        // Each branch points this at the flag of its kind, and the one test after the chain then
        // covers them all.
        bool* seen = nullptr;
        if (const std::optional<int> index = VoltsIndexOf(field)) {
            seen = &volts;
            ch.volts = *index;
        } else if (word == "on" || word == "off") {
            seen = &onOff;
            ch.on = word == "on";
        } else if (word == "dc" || word == "ac") {
            seen = &coupling;
            ch.coupling = word == "dc" ? Coupling::Dc : Coupling::Ac;
        } else if (word == "inv") {
            seen = &invert;
            // Not a known label, but it looks like one: this branch only picks the message about
            // V/div. For an empty field word[0] is the terminating zero, so it falls through to
            // the last branch.
            ch.invert = true;
        } else if (word.find("/div") != std::string::npos || (word[0] >= '0' && word[0] <= '9')) {
            return Fail(option + ": unknown V/div " + Quoted(field) + "; one of " + VoltsLabels());
        } else {
            return Fail(option + ": " + (field.empty() ? "an empty setting" : "unknown setting " + Quoted(field)) +
                        "; give a V/div (" + VoltsLabels() + ") and any of on, off, dc, ac, inv, separated by commas");
        }
        // With "dc,ac" the first word sets the coupling flag and the second finds it set.
        if (*seen) return Fail(option + ": " + Quoted(text) + " sets the same thing twice");
        *seen = true;
    }
    return true;
}

// A whole label is looked up here without splitting at commas, so "2,5 ms/div" can be given with
// its comma.
bool Parser::TimeBaseOption(const std::string& text) {
    if (m_timeBaseGiven) return Fail("--time-base given twice");
    m_timeBaseGiven = true;
    const std::optional<int> index = TimeBaseIndexOf(text);
    if (!index) return Fail("--time-base: unknown time base " + Quoted(text) + "; one of " + TimeBaseLabels(AnyTimeBase));
    o.panel.timeBase = *index;
    return true;
}

bool Parser::TriggerOption(const std::string& text) {
    if (m_triggerGiven) return Fail("--trigger given twice");
    m_triggerGiven = true;
    const std::string usage = "; give SOURCE[,EDGE][,LEVEL]: ch1, ch2 or line; rising or falling; volts (0.5V, -200mV)";
    const std::vector<std::string> fields = Fields(text);
    // The source has to come first: the check on a level further down needs to know it.
    const std::string source = Lower(fields[0]);
    if (source == "ch1") o.panel.trigger.source = TriggerSource::Ch1;
    else if (source == "ch2") o.panel.trigger.source = TriggerSource::Ch2;
    else if (source == "line") o.panel.trigger.source = TriggerSource::Line;
    else return Fail("--trigger: unknown source " + Quoted(fields[0]) + usage);
    bool edge = false;
    // Edge and level may follow in either order, and each may be left out.
    for (std::size_t f = 1; f < fields.size(); ++f) {
        const std::string word = Lower(fields[f]);
        double volts = 0;
        if (word == "rising" || word == "falling") {
            if (edge) return Fail("--trigger: " + Quoted(text) + " gives the edge twice");
            edge = true;
            o.panel.trigger.edge = word == "rising" ? TriggerEdge::Rising : TriggerEdge::Falling;
        } else if (ParseCliVolts(fields[f], volts)) {
            if (m_triggerVolts) return Fail("--trigger: " + Quoted(text) + " gives the level twice");
            // Refused here, which also guarantees Finish a channel as the source whenever a level
            // is waiting.
            if (o.panel.trigger.source == TriggerSource::Line)
                return Fail("--trigger: the line trigger has no level");
            m_triggerVolts = volts;
        } else {
            return Fail("--trigger: unknown edge or level " + Quoted(fields[f]) + usage);
        }
    }
    return true;
}

// Handles the option that Run has put in the reader and takes its values from there. It returns
// false once m_command holds an error, and Run stops at that.
bool Parser::Option() {
    Reader& r = m_reader;
    const std::string& n = r.name;
    std::string value;
    // Fetches the option's value, or fails with a message that says what is missing; it is made to
    // stand on the left of &&.
    const auto needs = [&](const std::string& what) { return r.Take(value) ? true : Fail(n + " needs " + what); };
    // Remembers the first setting typed, which Finish names when the job is one that uses no
    // settings.
    const auto setting = [&] {
        if (m_settingOption.empty()) m_settingOption = n;
    };
    if (n == "--probe1" || n == "--probe2") {
        const int c = n == "--probe1" ? 0 : 1;
        if (m_probeGiven[c]) return Fail(n + " given twice");
        setting();
        if (!needs("a probe factor: 1, 10 or 100")) return false;
        // Zero stands for a text that is no probe factor, so it must not reach o.probes.
        const int factor = ProbeFactorFromText(value);
        if (factor == 0) return Fail(n + ": " + Quoted(value) + " is not a probe factor; give 1, 10 or 100");
        o.probes[static_cast<std::size_t>(c)] = factor;
        m_probeGiven[c] = true;
        return true;
    }
    if (n == "--list-ports") return SetJob(CliJob::ListPorts, n);
    if (n == "--identify") return SetJob(CliJob::Identify, n);
    if (n == "--demo") {
        if (o.demo) return Fail("--demo given twice");
        o.demo = true;
        return true;
    }
    if (n == "--port") {
        if (o.port) return Fail("--port given twice");
        if (!needs("a port (/dev/ttyUSB0, COM3)")) return false;
        // The name is checked for its form here; the port itself is not opened.
        if (value.empty() || (m_ports && m_ports->PortNumberFromText(value) == kInvalidPort))
            return Fail(Quoted(value) +
                        " is not a serial port name; give a device path such as /dev/ttyUSB0, /dev/ttyACM0 or "
                        "/dev/rfcomm0, or COMn");
        o.port = value;
        return true;
    }
    if (n == "--dir") {
        if (o.dir) return Fail("--dir given twice");
        // A missing and an empty value end in the same message, as this Fail writes over the one
        // from needs.
        if (!needs("a folder") || value.empty()) return Fail("--dir needs a folder");
        o.dir = value;
        return true;
    }
    if (n == "--ch1" || n == "--ch2") {
        setting();
        return needs("a V/div and settings (\"2 V/div\",dc)") && ChannelOption(n == "--ch1" ? 0 : 1, n, value);
    }
    if (n == "--time-base") {
        setting();
        return needs("a time base (\"1 ms/div\")") && TimeBaseOption(value);
    }
    if (n == "--trigger") {
        setting();
        return needs("SOURCE[,EDGE][,LEVEL]") && TriggerOption(value);
    }
    // The trigger source is not looked at yet, because --trigger may follow; Finish checks that
    // the two go together.
    if (n == "--single") {
        setting();
        if (m_singleGiven) return Fail("--single given twice");
        m_singleGiven = true;
        o.panel.runMode = RunMode::Single;
        return true;
    }
    if (n == "--capture") {
        // The job is claimed before the count is read, so a second job is reported even when its
        // value is missing too.
        if (!SetJob(CliJob::Capture, n)) return false;
        m_captureGiven = true;
        const std::string limits = "a number of blocks from 1 to " + std::to_string(kMaxBlocks);
        return needs(limits) && (ParseCount(value, kMaxBlocks, o.blocks) || Fail("--capture needs " + limits));
    }
    if (n == "--csv") {
        if (m_csvGiven) return Fail("--csv given twice");
        m_csvGiven = true;
        if (!needs("a file, or - for standard output") || value.empty())
            return Fail("--csv needs a file, or - for standard output");
        o.csvPath = value;
        return true;
    }
    if (n == "--measure") {
        if (o.measure) return Fail("--measure given twice");
        o.measure = true;
        return true;
    }
    if (n == "--record") {
        if (!SetJob(CliJob::Record, n)) return false;
        const std::string usage = "--record needs DURATION FILE.log (DURATION as 500ms, 60s, 2m or 1h, up to a week)";
        std::string duration, path;
        // The duration may be attached, as in "--record=60s run.log", or be the next argument.
        if (!r.Take(duration) || !ParseCliDuration(duration, o.recordFor)) return Fail(usage);
        // The log is always the argument after the duration.
        r.inlineValue = false;
        // A leading '-' is refused so that an option typed where the file name belongs, as in
        // "--record 60s --demo", is not taken for the log.
        if (!r.Take(path) || path.empty() || path[0] == '-') return Fail(usage);
        // As the window names its logs: "*.log", so Open Log's filter shows it.
        o.logPath = LogPathFor(path);
        return true;
    }
    if (n == "--separator") {
        if (m_separatorGiven) return Fail("--separator given twice");
        m_separatorGiven = true;
        // A missing value and an unknown word give the same message, from the Fail on the right of
        // ||.
        return (needs("comma, semicolon or tab") && ParseSeparatorName(value, o.exportOptions.separator)) ||
               Fail("--separator needs comma, semicolon or tab");
    }
    if (n == "--decimal") {
        if (m_decimalGiven) return Fail("--decimal given twice");
        m_decimalGiven = true;
        return (needs("point or comma") && ParseDecimalName(value, o.exportOptions.decimal)) ||
               Fail("--decimal needs point or comma");
    }
    // The switch takes no value, so "--float32=..." is not accepted here and goes on to the lookup
    // by format name.
    if (n == "--float32" && !r.inlineValue) {
        if (m_float32Given) return Fail("--float32 given twice");
        m_float32Given = o.exportOptions.float32 = true;
        return true;
    }
    // The export table's other formats, by their names.
    const ExportFormat* format = n.compare(0, 2, "--") == 0 ? FindFormatByName(n.substr(2)) : nullptr;
    if (format) {
        // Formats are compared by their address in the table, so one format can be asked for once
        // and different ones side by side.
        for (const ExportOutput& given : o.outputs)
            if (given.format == format) return Fail(n + " given twice");
        std::string path;
        if (!r.Take(path) || path.empty() || path == "-")
            return Fail(n + " needs a file (only --csv writes to standard output)");
        // The separator, decimal mark and float choice are filled in by Finish, since their
        // options may still follow.
        o.outputs.push_back({format, path});
        return true;
    }
    return Fail("unknown option " + Quoted(n));
}

// Checks what one option alone cannot show: which belong together, which exclude each other, and
// which depend on the time base. The job comes first because the later rules ask for it.
bool Parser::Finish() {
    if (o.job == CliJob::None)
        return Fail("nothing to do: give --list-ports, --identify, --capture N or --record DURATION FILE.log");
    if (o.job == CliJob::ListPorts) {
        if (o.port || o.demo) return Fail("--list-ports takes no --port nor --demo");
    } else {
        if (o.port && o.demo) return Fail("--demo starts its own instrument; it cannot be combined with --port");
        if (!o.port && !o.demo) return Fail("no instrument: give --port PORT or --demo");
    }
    // Identify and the port list do not set up the panel, so a setting is reported rather than
    // ignored.
    if ((o.job == CliJob::ListPorts || o.job == CliJob::Identify) && !m_settingOption.empty())
        return Fail(m_settingOption + " has no use with " + m_jobOption);
    // The file option that messages will name: --csv if given, else the first other format. Empty
    // means that no file was asked for.
    const std::string firstFile = m_csvGiven ? "--csv" : o.outputs.empty() ? "" : "--" + o.outputs.front().format->name;
    if (o.job != CliJob::Capture && (!firstFile.empty() || o.measure))
        return Fail((firstFile.empty() ? std::string("--measure") : firstFile) + " needs --capture N");
    if (o.job == CliJob::Capture) {
        if (firstFile.empty() && !o.measure)
            return Fail("--capture needs --csv FILE, --csv - or --measure, or another format's file (--npy FILE, ...)");
        // Rows and JSON lines would be mixed in one stream.
        if (o.csvPath == "-" && o.measure)
            return Fail("--csv - and --measure both write to standard output; give --csv a file");
        // The limit holds for files only; --measure alone works at any time base.
        if (!firstFile.empty() && !BlockExportable(o.panel.timeBase))
            return Fail(firstFile + " needs a time base whose blocks hold whole microseconds per sample pair (" +
                        TimeBaseLabels(BlockExportable) + "); " + Quoted(TimeBaseAt(o.panel.timeBase).label) +
                        " is not one");
    }
    // With both a comma, 1,5 would read as two columns. Since the comma is the default separator,
    // --decimal comma needs --separator beside it.
    if (o.exportOptions.decimal == ',' && o.exportOptions.separator == ',')
        return Fail("--decimal comma needs --separator semicolon or tab (a comma would be ambiguous)");
    // Done after the last option, so the choices reach each output even if they were typed behind
    // it.
    for (ExportOutput& output : o.outputs) output.options = o.exportOptions;
    // One file named twice would lose one of the exports under the other.
    for (std::size_t a = 0; a < o.outputs.size(); ++a) {
        // Each output is held against the CSV and then against the outputs after it, so a pair is
        // compared once.
        if (m_csvGiven && o.csvPath == o.outputs[a].path)
            return Fail("--csv and --" + o.outputs[a].format->name + " name the same file");
        for (std::size_t b = a + 1; b < o.outputs.size(); ++b)
            if (o.outputs[a].path == o.outputs[b].path)
                return Fail("--" + o.outputs[a].format->name + " and --" + o.outputs[b].format->name +
                            " name the same file");
    }
    if (o.job == CliJob::Record) {
        if (!RecordingAllowed(o.panel.timeBase))
            return Fail("--record needs a time base where recording is allowed (" + TimeBaseLabels(Recordable) +
                        "); " + Quoted(TimeBaseAt(o.panel.timeBase).label) + " is not one");
        if (m_singleGiven) return Fail("--single has no use with --record: a recording runs on until its end");
    }
    // Has to wait until here, as --single may be typed before the --trigger that decides it.
    if (m_singleGiven && !o.panel.TriggerModeSelectable())
        return Fail("--single needs the trigger on ch1 or ch2: the line trigger runs free");
    if (m_triggerVolts) {
        // TriggerOption takes no level with the line trigger, so this is 0 or 1 and may index the
        // channels.
        const int source = ByteOf(o.panel.trigger.source);
        const int volts = o.panel.channels[static_cast<std::size_t>(source)].volts;
        bool clamped = false;
        const int probe = o.probes[static_cast<std::size_t>(source)];
        // Fails only for a level other than 0 V on a channel without a volts scale; 0 V passes
        // there as level 0.
        if (!TriggerLevelForVolts(*m_triggerVolts, volts, o.panel.trigger.level, clamped, probe))
            return Fail("--trigger: CH" + std::to_string(source + 1) +
                        " is at \"GND\", where a trigger level has no volts; give it a V/div");
        // A level out of reach is no error: the nearest end is used and the user is told through a
        // note.
        if (clamped) {
            // The level is read back from the steps and multiplied by the probe factor, so the
            // note gives volts at the tip, as the user typed them.
            char text[160];
            std::snprintf(text, sizeof text,
                          "the trigger level %g V is beyond what the instrument takes at %s (%d steps either "
                          "way); it is set to %g V",
                          *m_triggerVolts, ProbeVoltsLabel(volts, probe).c_str(), kTriggerMaxSteps,
                          TriggerVoltsOfLevel(o.panel.trigger.level, volts) * probe);
            o.notes.push_back(text);
        }
    }
    return true;
}

CliCommand Parser::Run() {
    Reader& r = m_reader;
    // A first pass over all arguments, so --help and --version win wherever they stand, even
    // behind a mistake. Nothing has been parsed yet, and the command is returned with its
    // defaults.
    for (r.i = 0; r.i < r.args.size(); ++r.i) {
        const std::string& arg = r.args[r.i];
        if (arg == "--help" || arg == "-h") {
            m_command = CliCommand{};
            m_command.action = CliCommand::Action::Help;
            return m_command;
        }
        if (arg == "--version") {
            m_command = CliCommand{};
            m_command.action = CliCommand::Action::Version;
            return m_command;
        }
    }
    // Option may move r.i past the values it takes, so the loop must use the reader's own index.
    for (r.i = 0; r.i < r.args.size(); ++r.i) {
        const std::string& arg = r.args[r.i];
        // Options start with two dashes, so "-x" and a stray file name are both reported here.
        if (arg.compare(0, 2, "--") != 0) {
            Fail(arg.empty() ? std::string("an empty argument") : "unexpected argument " + Quoted(arg));
            return m_command;
        }
        // The first '=' divides name and value: "--csv=a=b.csv" gives "--csv" and "a=b.csv".
        const std::size_t eq = arg.find('=');
        r.inlineValue = eq != std::string::npos;
        r.name = r.inlineValue ? arg.substr(0, eq) : arg;
        // "--csv=" has an inline value that is empty, which differs from no value: Take then
        // returns the empty text and leaves the next argument alone.
        r.value = r.inlineValue ? arg.substr(eq + 1) : std::string();
        if (!Option()) return m_command;
    }
    // The result can be ignored, as a failed check has already turned m_command into an error.
    Finish();
    return m_command;
}

}  // namespace

// The parser lives for this one call and the command is returned by value, so args need not
// outlast it.
CliCommand ReadCliCommand(const std::vector<std::string>& args, const SerialPorts* ports) {
    return Parser(args, ports).Run();
}

std::string CliHelpText() {
    const std::string volts = VoltsLabels();
    const std::string firstTime = TimeBaseAt(0).label, lastTime = TimeBaseAt(kTimeBaseIndexCount - 1).label;
    std::string firstRecordable;
    // Stops at the first time base that allows recording, which the help names as the limit for
    // --record.
    for (int i = 0; i < kTimeBaseIndexCount && firstRecordable.empty(); ++i)
        if (RecordingAllowed(i)) firstRecordable = TimeBaseAt(i).label;
    // In the user's language, in pieces around the tables' labels; the
    // options, their values and the examples stay as they are typed.
    const std::string usage = std::string(Translate("Usage:")) + " ";
    // Blanks as long as the translated "Usage: ", so the further lines start under the first
    // command whatever the language.
    const std::string under(usage.size(), ' ');
    std::string text = usage + "quarvix-cli --list-ports\n" +
                       under + "quarvix-cli (--port PORT | --demo) --identify\n" +
                       under + "quarvix-cli (--port PORT | --demo) [SETTINGS] --capture N (--csv FILE|- | --measure)\n" +
                       under + "            [--FORMAT FILE]... [--separator SEP] [--decimal MARK] [--float32]\n" +
                       under + "quarvix-cli (--port PORT | --demo) [SETTINGS] --record DURATION FILE.log\n";
    text += Translate(
        "The Quarvix oscilloscope from a shell or a script, without a window.\n"
        "\n"
        "Instrument:\n"
        "  --list-ports           the computer's serial ports: each one's short name and\n"
        "                         what the device says it is\n"
        "  --port PORT            the instrument's port, as the window's port box takes it\n"
        "                         (/dev/ttyUSB0, ttyACM0, /dev/rfcomm0, COM3)\n"
        "  --demo                 the instrument simulator, as 'quarvix --demo' starts it\n"
        "  --dir DIR              the folder of the program's files (calibration files),\n"
        "                         as 'quarvix --dir' uses it\n"
        "  --identify             what the instrument says it is: identification, serial\n"
        "                         number, Bluetooth address, firmware\n"
        "\n"
        "Settings, by the labels the window shows (its defaults where none is given):\n"
        "  --ch1 V/DIV[,on|off][,dc|ac][,inv], --ch2 ...\n"
        "                         a channel's V/div and any of its switches, separated\n"
        "                         by commas; the V/div is one of\n");
    // The same column 25 as the descriptions, and a width of 80.
    text += Indented(volts, 25, 80) +
            "                         --ch1 \"2 V/div\",dc  --ch2 \"500 mV/div\",ac,inv  --ch2 off\n";
    char line[256];
    // The translated text holds the places for the two labels, so a translation has to keep both
    // %s in this order.
    std::snprintf(line, sizeof line, Translate("  --time-base LABEL      \"%s\" .. \"%s\" (\"2,5\" may be written \"2.5\")\n"),
                  firstTime.c_str(), lastTime.c_str());
    text += line;
    text += Translate(
        "  --probe1 N, --probe2 N a channel's probe factor, 1 (the default), 10 or 100:\n"
        "                         the trigger level, the CSV's volts and the\n"
        "                         measurements are at the probe's tip\n");
    text += Translate(
        "  --trigger SOURCE[,EDGE][,LEVEL]\n"
        "                         source ch1, ch2 or line; edge rising or falling; level\n"
        "                         in volts (0.5V, -200mV), set to the instrument's\n"
        "                         nearest step (said on standard error when it is\n"
        "                         beyond the steps the instrument has)\n"
        "  --single               each block is a single capture, armed again for the next\n"
        "\n"
        "Jobs:\n"
        "  --capture N            N blocks, each as the instrument sends it, written by:\n"
        "  --csv FILE|-           CSV with the columns and numbers of quarvix-export\n"
        "                         after a block column: block,time_s,ch1_V,ch2_V\n"
        "                         (- is standard output)\n");
    // Built from the format table, so a new export format shows up here without a change to this
    // text.
    text += FormatOptionsHelp();
    // This piece goes through snprintf for its one label, and a translation longer than the buffer
    // would be cut off. The pieces around it are appended as they are.
    std::vector<char> jobs(4096);
    std::snprintf(jobs.data(), jobs.size(), Translate(
        "  --measure              one JSON object per block on standard output: the\n"
        "                         measurement panel's values in V, Hz and s (Duty+ from\n"
        "                         0 to 1), null where the window shows \"---\"\n"
        "  --record DURATION FILE.log\n"
        "                         a log for DURATION (500ms, 60s, 2m, 1h) that the\n"
        "                         window, the analyser and quarvix-export open; needs\n"
        "                         \"%s\" or slower\n"),
        firstRecordable.c_str());
    text += jobs.data();
    text += Translate(
        "  --help                 this text\n"
        "  --version              the program's version\n"
        "\n"
        "Ctrl-C, SIGTERM and SIGHUP end a run cleanly: a capture writes the blocks it\n"
        "has, a recording stops the instrument's stream and keeps every byte of it.\n"
        "Progress goes to standard error when that is a terminal.\n"
        "Exit status: 0 done, 1 a device or file problem, 2 a wrong command line,\n"
        "3 the link to the instrument was lost.\n");
    return text;
}

// Splits off the unit, reads the number and rounds to whole milliseconds: "1.5s" gives 1500 and
// "2m" gives 120000. duration is written only on success.
bool ParseCliDuration(const std::string& text, std::chrono::milliseconds& duration) {
    static const struct {
        const char* suffix;
        // The order counts, as the first suffix that fits decides: "500ms" also ends in "s", so
        // "ms" must come before it. The empty suffix fits any text and has to be last; it makes a
        // bare "60" mean seconds.
        double ms;
    } kUnits[] = {{"ms", 1}, {"s", 1000}, {"m", 60000}, {"h", 3600000}, {"", 1000}};
    for (const auto& unit : kUnits) {
        const std::size_t n = std::char_traits<char>::length(unit.suffix);
        if (text.size() < n || text.compare(text.size() - n, n, unit.suffix) != 0) continue;
        double value = 0;
        const std::string number = text.substr(0, text.size() - n);
        // ParseDecimal would take a sign, which has no place in a duration. A bad number ends the
        // search, and no other unit is tried.
        if (number.empty() || number[0] == '-' || number[0] == '+' || !ParseDecimal(number, value)) return false;
        const double ms = std::round(value * unit.ms);
        // Tested after rounding, so "0.4ms" becomes 0 and is refused, while "168h" is exactly the
        // limit and passes.
        if (!(ms >= 1) || ms > kMaxRecordMs) return false;
        duration = std::chrono::milliseconds(static_cast<std::int64_t>(ms));
        return true;
    }
    return false;
}

// Reads volts with an optional unit in either case: "-200mV" gives -0.2, and "0.5V" and "0.5" both
// give 0.5.
bool ParseCliVolts(const std::string& text, double& volts) {
    const std::string lower = Lower(text);
    double scale = 1;
    std::string number = lower;
    // "mv" has to be tested before "v", since it ends in the same letter.
    if (lower.size() >= 2 && lower.compare(lower.size() - 2, 2, "mv") == 0) {
        scale = 1e-3;
        number = lower.substr(0, lower.size() - 2);
    } else if (!lower.empty() && lower.back() == 'v') {
        number = lower.substr(0, lower.size() - 1);
    }
    double value = 0;
    // Trimmed once more because the unit is gone by now: "0.5 V" leaves "0.5 " with a blank at its
    // end.
    if (!ParseDecimal(Trimmed(number), value)) return false;
    volts = value * scale;
    return true;
}

// Converts volts at the probe's tip to the instrument's level, going to the nearest whole step and
// holding it within the range. It returns false only where the scale has no volts and a level
// other than zero is asked for.
bool TriggerLevelForVolts(double volts, int voltsIndex, int& level, bool& clamped, int probe) {
    clamped = false;
    // One pixel at the tip: 2 V/div over 50 pixels is 40 mV, or 400 mV through an x10 probe.
    const int millivolts = MillivoltsPerScreenUnit(voltsIndex) * ProbeFactorOrOne(probe);
    // Also keeps the division below from dividing by zero.
    if (millivolts <= 0) {
        level = 0;
        return volts == 0;
    }
    // The level is counted in screen pixels from the source's zero line,
    // positive downwards, and the instrument takes whole steps of them.
    const double steps = -volts * 1000.0 / millivolts / kTriggerStepPixels;
    // At 40 mV a pixel, +1 V is -1000 / 40 = -25 pixels, which are then counted in steps; the
    // minus sign puts a positive level above the zero line.
    double nearest = std::round(steps);
    // Limited while still a double, so a very large voltage cannot overflow the conversion to int
    // below.
    if (nearest > kTriggerMaxSteps || nearest < -kTriggerMaxSteps) {
        clamped = true;
        nearest = nearest > 0 ? kTriggerMaxSteps : -kTriggerMaxSteps;
    }
    level = InstrumentTriggerLevel(static_cast<int>(nearest) * kTriggerStepPixels);
    return true;
}

}  // namespace qv
