/*
 * Turns the program's arguments into a CommandLine value that says what to do, without printing
 * anything itself. One option table serves both the parsing and the usage text, so the two can't
 * drift apart. Help is decided first, then errors, then the version, and only then are the port,
 * folder, demo and log values filled in.
 */
#include "app/CommandLine.h"

#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/msgout.h>

namespace qv {

namespace {

// The options, each with its help in the user's language.
void AddOptions(wxCmdLineParser& parser) {
    parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch(wxEmptyString, "version", _("show the program's version and exit"));
    parser.AddOption(wxEmptyString, "port",
                     _("connect to this serial port at start: a device path (/dev/ttyUSB0, /dev/rfcomm0) or COMn"));
    parser.AddOption(wxEmptyString, "dir",
                     _("keep the settings, the last port and the calibration files in this folder"));
    parser.AddSwitch(wxEmptyString, "demo",
                     _("start the instrument simulator and connect to it, to try the program without an instrument"));
    parser.AddParam(_("a log to open in playback (LOG.log)"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

// Collects the parser's complaints instead of printing them.
class CollectedOutput : public wxMessageOutput {
public:
    wxString text;

protected:
    void Output(const wxString& str) override { text += str; }
};

void SetUp(wxCmdLineParser& parser) {
    AddOptions(parser);
    // On Windows the parser's default also takes a slash as the start of an option; with the dash
    // alone, a path such as /dev/ttyUSB0 stays a value.
    parser.SetSwitchChars("-");
    parser.SetLogo(_("Quarvix, the front panel and screen of the Quarvix pocket oscilloscope.\n"));
}

}  // namespace

std::string UsageText() {
    wxCmdLineParser parser;
    SetUp(parser);
    return std::string(parser.GetUsageString().utf8_str());
}

CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine line;
    wxCmdLineParser parser(argc, argv);
    SetUp(parser);
    CollectedOutput collected;
    // The message target is global and not owned, so the previous one must be back before the
    // local collector goes out of scope.
    wxMessageOutput* previous = wxMessageOutput::Set(&collected);
    const int result = parser.Parse(false);
    wxMessageOutput::Set(previous);

    // Parse gives -1 for help, 0 for success and a positive number for a syntax error.
    if (result == -1) {
        line.action = CommandLine::Action::Help;
        line.text = std::string(parser.GetUsageString().utf8_str());
        return line;
    }
    if (result != 0) {
        line.action = CommandLine::Action::Error;
        line.text = std::string(collected.text.Trim().utf8_str());
        return line;
    }
    // Reached only after a clean parse: --version beside an unknown option is reported as an
    // error.
    if (parser.Found("version")) {
        line.action = CommandLine::Action::Version;
        return line;
    }
    wxString value;
    if (parser.Found("port", &value)) line.port = std::string(value.utf8_str());
    if (parser.Found("dir", &value)) line.dir = std::string(value.utf8_str());
    line.demo = parser.Found("demo");
    if (parser.GetParamCount() > 0) line.log = std::string(parser.GetParam(0).utf8_str());
    return line;
}

}  // namespace qv
