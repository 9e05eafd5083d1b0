// quarvix-cli's command line: what each good line sets (the panel by the
// window's labels, the job and its outputs), and every mistake named with
// exit status 2 before any port is touched.
#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "device/PortNames.h"
#include "device/Protocol.h"
#include "device/SerialPorts.h"
#include "export/ExportFormats.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace {

using Args = std::vector<std::string>;

// What one run leaves behind; -1 lies outside the exit statuses 0 to 3 that the help text lists.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// The whole program on args; every environment a run could use is left
// out, so a line that got past the parser would fail loudly here.
Outcome RunProgram(const Args& args) {
    std::ostringstream out, err;
    qv::CliEnvironment environment;
    // Should a run begin after all, it is told to stop at once, so a test cannot hang in a
    // capture.
    environment.stopRequested = [] { return true; };
    const int status = qv::RunCli(args, "9.8.7", environment, out, err);
    return {status, out.str(), err.str()};
}

// Port names as the program reads them on either system ("/dev/ttyUSB0",
// "COM3"), with no port of the machine's own involved.
class NamedPorts : public qv::SerialPorts {
public:
    // No port is listed, exists or opens; what remains is the translation between names and
    // numbers, which needs no hardware.
    std::vector<int> ScanPortNumbers() const override { return {}; }
    bool PortExists(int) const override { return false; }
    std::string PortText(int n) const override { return qv::DevicePathOfPort(n); }
    // The qv:: is needed: without it the name would find this member itself and call it without
    // end. Names such as "COMx" are turned down by the real rule, not by one made up for the test.
    int PortNumberFromText(const std::string& text) const override { return qv::PortNumberFromText(text); }
    std::unique_ptr<qv::ByteLine> OpenPort(int, qv::OpenError&) const override { return nullptr; }
};

// The ports live just for this call; the command comes back by value.
qv::CliCommand Read(const Args& args) {
    const NamedPorts ports;
    return qv::ReadCliCommand(args, &ports);
}

// The defaults every good case starts from: the model's own.
qv::CliOptions Defaults() { return qv::CliOptions{}; }

struct GoodCase {
    const char* name;
    Args args;
    // Changes just the fields the line should set. All others are compared at their defaults, so
    // an option that sets too much fails as surely as one that sets too little.
    std::function<void(qv::CliOptions&)> expect;  // applied to Defaults()
};

// Mostly EXPECT, so one run reports all differing fields of a case. The probe factors are not
// compared here; ProbeFactorsReadTheTriggerLevelAtTheTip looks at them.
void ExpectSameOptions(const qv::CliOptions& got, const qv::CliOptions& want, const std::string& name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(got.job, want.job);
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.demo, want.demo);
    EXPECT_EQ(got.dir, want.dir);
    for (int c = 0; c < qv::kChannelCount; ++c) {
        SCOPED_TRACE("CH" + std::to_string(c + 1));
        const qv::Channel& g = got.panel.channels[c];
        const qv::Channel& w = want.panel.channels[c];
        EXPECT_EQ(g.on, w.on);
        EXPECT_EQ(g.coupling, w.coupling);
        EXPECT_EQ(g.invert, w.invert);
        EXPECT_EQ(g.volts, w.volts);
    }
    EXPECT_EQ(got.panel.timeBase, want.panel.timeBase);
    EXPECT_EQ(got.panel.trigger.source, want.panel.trigger.source);
    EXPECT_EQ(got.panel.trigger.edge, want.panel.trigger.edge);
    EXPECT_EQ(got.panel.trigger.level, want.panel.trigger.level);
    EXPECT_EQ(got.panel.runMode, want.panel.runMode);
    EXPECT_EQ(got.blocks, want.blocks);
    EXPECT_EQ(got.csvPath, want.csvPath);
    EXPECT_EQ(got.measure, want.measure);
    EXPECT_EQ(got.recordFor.count(), want.recordFor.count());
    EXPECT_EQ(got.logPath, want.logPath);
    EXPECT_EQ(got.notes, want.notes);
    // The elements are indexed below, so the sizes must agree first. A failed ASSERT leaves just
    // this helper, and the caller goes on with its next case.
    ASSERT_EQ(got.outputs.size(), want.outputs.size());
    for (std::size_t i = 0; i < got.outputs.size(); ++i) {
        EXPECT_EQ(got.outputs[i].format, want.outputs[i].format);
        EXPECT_EQ(got.outputs[i].path, want.outputs[i].path);
        EXPECT_EQ(got.outputs[i].options.float32, want.outputs[i].options.float32);
    }
    EXPECT_EQ(got.exportOptions.separator, want.exportOptions.separator);
    EXPECT_EQ(got.exportOptions.decimal, want.exportOptions.decimal);
    EXPECT_EQ(got.exportOptions.float32, want.exportOptions.float32);
}

TEST(CliOptions, GoodLinesSetThePanelByTheWindowsLabelsAndTheJob) {
    using qv::CliJob;
    // Each case is a name for the failure text, the arguments and the change to the defaults.
    // Values are given both as the next argument and after "=", since either form must be read
    // alike.
    const GoodCase cases[] = {
        {"list", {"--list-ports"}, [](qv::CliOptions& o) { o.job = CliJob::ListPorts; }},
        {"identify", {"--port", "/dev/ttyUSB0", "--identify"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Identify;
             o.port = "/dev/ttyUSB0";
         }},
        {"demo identify with dir", {"--demo", "--identify", "--dir=/tmp/q"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Identify;
             o.demo = true;
             o.dir = "/tmp/q";
         }},
        {"channels as the brief writes them",
         {"--port", "COM3", "--ch1", "2 V/div,dc", "--ch2", "500 mV/div,ac,inv", "--capture", "20", "--csv", "-"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.port = "COM3";
             // volts holds the position in the scale table, not a voltage: 1 is "2 V/div" and 3,
             // for CH2 below, is "500 mV/div".
             o.panel.channels[0].volts = 1;
             o.panel.channels[0].coupling = qv::Coupling::Dc;
             o.panel.channels[1].volts = 3;
             o.panel.channels[1].coupling = qv::Coupling::Ac;
             o.panel.channels[1].invert = true;
             o.blocks = 20;
             o.csvPath = "-";
         }},
        {"the table's other formats with the CSV's choices",
         {"--demo", "--capture", "3", "--npy", "a.npy", "--csv", "a.csv", "--wav=b.wav", "--separator", "tab",
          "--decimal", "comma", "--float32"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             o.blocks = 3;
             // The CSV has a field of its own and does not appear in outputs, though it stands
             // between --npy and --wav on the line.
             o.csvPath = "a.csv";
             o.exportOptions.separator = '\t';
             o.exportOptions.decimal = ',';
             o.exportOptions.float32 = true;
             // In the order of the line. Both entries carry the final CSV and float choices
             // although those options come after --npy and --wav, so the options can be copied in
             // only once the whole line is read.
             o.outputs = {{qv::FindFormatByName("npy"), "a.npy", o.exportOptions},
                          {qv::FindFormatByName("wav"), "b.wav", o.exportOptions}};
         }},
        {"a channel off, labels without spaces or case", {"--demo", "--ch2", "off", "--ch1=100MV/DIV", "--capture=1",
                                                         "--measure"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             o.panel.channels[1].on = false;
             // "100MV/DIV" is found as "100 mV/div": letter case and spaces do not count, so MV is
             // still millivolts.
             o.panel.channels[0].volts = 5;
             o.blocks = 1;
             o.measure = true;
         }},
        {"GND and on", {"--demo", "--ch1", "on,GND", "--capture", "2", "--measure"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             // GND is a value of the V/div setting, not of the coupling. "on" confirms the default
             // and changes nothing.
             o.panel.channels[0].volts = qv::kVoltsGnd;
             o.blocks = 2;
             o.measure = true;
         }},
        // 0.5 V at "2 V/div": 12.5 pixels above the zero line, 1.56 steps of
        // 8 pixels; the nearest is 2 steps, -16 pixels (positive is down).
        {"trigger with level", {"--demo", "--trigger", "ch1,rising,0.5V", "--time-base", "1 ms/div", "--capture", "3",
                                "--csv", "out.csv"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             o.panel.trigger.source = qv::TriggerSource::Ch1;
             o.panel.trigger.edge = qv::TriggerEdge::Rising;
             o.panel.trigger.level = -16;
             o.panel.timeBase = 11;
             o.blocks = 3;
             o.csvPath = "out.csv";
         }},
        // The level follows the source's V/div, given after it or before.
        {"trigger on CH2 in millivolts", {"--demo", "--trigger", "ch2,-200mV,falling", "--ch2", "100 mV/div",
                                          "--capture", "1", "--measure"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             o.panel.channels[1].volts = 5;
             o.panel.trigger.source = qv::TriggerSource::Ch2;
             // Here the level stands before the edge, so the two may come in either order. "100
             // mV/div" is 2 mV a pixel, so -200 mV lies 100 pixels below the zero line.
             o.panel.trigger.edge = qv::TriggerEdge::Falling;
             o.panel.trigger.level = 104;  // 100 pixels down: 12.5 steps, the tie away from zero
             o.blocks = 1;
             o.measure = true;
         }},
        {"line trigger, single on a channel", {"--demo", "--trigger", "line", "--capture", "1", "--measure"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             // The edge and the level stay at their defaults; a level given with the line source
             // is refused, as the mistakes below show.
             o.panel.trigger.source = qv::TriggerSource::Line;
             o.blocks = 1;
             o.measure = true;
         }},
        {"single", {"--demo", "--single", "--capture", "4", "--measure"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Capture;
             o.demo = true;
             // No --trigger is given, so the default source must be one that --single accepts;
             // with the line source it is refused.
             o.panel.runMode = qv::RunMode::Single;
             o.blocks = 4;
             o.measure = true;
         }},
        {"record a stream, a name without .log", {"--port", "/dev/pts/3", "--time-base", "2.5 ms/div", "--record",
                                                  "60s", "run"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Record;
             o.port = "/dev/pts/3";
             o.panel.timeBase = 12;
             o.recordFor = std::chrono::seconds(60);
             // ".log" is added because "run" lacks it. The "a.LOG" of the next case stays as it
             // is, so the ending is recognised in either case.
             o.logPath = "run.log";
         }},
        {"record a scan", {"--demo", "--time-base=250 ms/div", "--record=2m", "a.LOG"},
         [](qv::CliOptions& o) {
             o.job = CliJob::Record;
             o.demo = true;
             o.panel.timeBase = 18;
             // With "--record=2m" the duration sits in the same argument, and the file is still
             // taken from the next one.
             o.recordFor = std::chrono::minutes(2);
             o.logPath = "a.LOG";
         }},
    };
    for (const GoodCase& c : cases) {
        const qv::CliCommand command = Read(c.args);
        // A refused line has no options worth comparing, so the test stops here with the parser's
        // message.
        ASSERT_EQ(command.action, qv::CliCommand::Action::Run) << c.name << ": " << command.message;
        // A fresh copy for each case, so no change carries over to the next.
        qv::CliOptions want = Defaults();
        c.expect(want);
        ExpectSameOptions(command.options, want, c.name);
    }
}

struct BadCase {
    Args args;
    // Matched anywhere in the text, so the wording around it may change without touching the
    // table.
    const char* message;  // a part of what the user is told
};

TEST(CliOptions, MistakesAreNamedWithStatusTwoAndNothingElseHappens) {
    // A line may depend on defaults: "--record 5s a.log" without --time-base is refused at "250
    // us/div", the default. An option that needs a value takes the next argument even if it starts
    // with "--", so "--probe2 --capture" complains of the factor "--capture".
    const BadCase cases[] = {
        {{}, "nothing to do"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--identify"}, "no instrument: give --port PORT or --demo"},
        {{"--port"}, "--port needs a port"},
        {{"--port", "COMx", "--identify"}, "\"COMx\" is not a serial port name"},
        {{"--port", "/dev/nowhere", "--identify"}, "\"/dev/nowhere\" is not a serial port name"},
        {{"--demo", "--port", "COM3", "--identify"}, "cannot be combined with --port"},
        {{"--list-ports", "--demo"}, "--list-ports takes no --port nor --demo"},
        {{"--demo", "--identify", "--capture", "2", "--csv", "-"}, "--identify and --capture cannot be combined"},
        {{"--demo", "--capture", "2", "--capture", "3", "--measure"}, "--capture given twice"},
        {{"--demo", "--identify", "--ch1", "1 V/div"}, "--ch1 has no use with --identify"},
        {{"--demo", "--ch1", "3 V/div", "--capture", "1", "--measure"}, "--ch1: unknown V/div \"3 V/div\""},
        {{"--demo", "--ch1", "1 V/div,dc,ac", "--capture", "1", "--measure"}, "sets the same thing twice"},
        {{"--demo", "--ch2", "1 V/div,invert", "--capture", "1", "--measure"}, "--ch2: unknown setting \"invert\""},
        {{"--demo", "--ch2", "1 V/div,", "--capture", "1", "--measure"}, "--ch2: an empty setting"},
        {{"--demo", "--ch1", "1 V/div", "--ch1", "2 V/div", "--capture", "1", "--measure"}, "--ch1 given twice"},
        {{"--demo", "--time-base", "3 ms/div", "--capture", "1", "--measure"},
         "--time-base: unknown time base \"3 ms/div\""},
        {{"--demo", "--trigger", "ch3", "--capture", "1", "--measure"}, "--trigger: unknown source \"ch3\""},
        {{"--demo", "--trigger", "ch1,upwards", "--capture", "1", "--measure"},
         "--trigger: unknown edge or level \"upwards\""},
        {{"--demo", "--trigger", "line,0.5V", "--capture", "1", "--measure"}, "the line trigger has no level"},
        {{"--demo", "--trigger", "ch1,1V,2V", "--capture", "1", "--measure"}, "gives the level twice"},
        {{"--demo", "--ch1", "GND", "--trigger", "ch1,0.5V", "--capture", "1", "--measure"}, "CH1 is at \"GND\""},
        {{"--demo", "--probe1", "5", "--capture", "1", "--measure"}, "--probe1: \"5\" is not a probe factor"},
        {{"--demo", "--probe2", "--capture", "1", "--measure"}, "--probe2: \"--capture\" is not a probe factor"},
        {{"--demo", "--probe2=10", "--probe2", "10", "--capture", "1", "--measure"}, "--probe2 given twice"},
        {{"--demo", "--identify", "--probe1", "10"}, "--probe1 has no use with --identify"},
        {{"--demo", "--trigger", "line", "--single", "--capture", "1", "--measure"}, "--single needs the trigger on ch1"},
        {{"--demo", "--capture", "0", "--measure"}, "--capture needs a number of blocks from 1 to 1000000"},
        {{"--demo", "--capture", "-3", "--measure"}, "--capture needs a number of blocks"},
        {{"--demo", "--capture", "2x", "--measure"}, "--capture needs a number of blocks"},
        {{"--demo", "--capture", "1000001", "--measure"}, "--capture needs a number of blocks"},
        {{"--demo", "--capture", "2"}, "--capture needs --csv FILE, --csv - or --measure"},
        {{"--demo", "--measure"}, "nothing to do"},
        {{"--demo", "--time-base", "5 ms/div", "--record", "5s", "a.log", "--measure"}, "--measure needs --capture N"},
        {{"--demo", "--capture", "2", "--csv", "-", "--measure"}, "both write to standard output"},
        {{"--demo", "--capture", "2", "--csv"}, "--csv needs a file, or - for standard output"},
        {{"--demo", "--time-base", "1 us/div", "--capture", "2", "--csv", "a.csv"}, "\"1 us/div\" is not one"},
        {{"--demo", "--time-base", "5 us/div", "--capture", "2", "--csv", "a.csv"}, "\"5 us/div\" is not one"},
        {{"--demo", "--time-base", "100 ms/div", "--capture", "2", "--csv", "a.csv"}, "\"100 ms/div\" is not one"},
        {{"--demo", "--record", "5s", "a.log"}, "\"250 us/div\" is not one"},
        {{"--demo", "--time-base", "5 ms/div", "--record", "5s"}, "--record needs DURATION FILE.log"},
        {{"--demo", "--time-base", "5 ms/div", "--record", "5 s", "a.log"}, "--record needs DURATION FILE.log"},
        {{"--demo", "--time-base", "5 ms/div", "--record", "0s", "a.log"}, "--record needs DURATION FILE.log"},
        {{"--demo", "--time-base", "5 ms/div", "--record", "8d", "a.log"}, "--record needs DURATION FILE.log"},
        {{"--demo", "--time-base", "5 ms/div", "--single", "--record", "5s", "a.log"}, "--single has no use with --record"},
        // The export table's other formats and the CSV's choices.
        {{"--demo", "--capture", "2", "--npy", "-"}, "--npy needs a file (only --csv writes to standard output)"},
        {{"--demo", "--capture", "2", "--npy"}, "--npy needs a file"},
        {{"--demo", "--capture", "2", "--npy", "a.npy", "--npy", "b.npy"}, "--npy given twice"},
        {{"--demo", "--capture", "2", "--npy", "a", "--wav", "a"}, "--npy and --wav name the same file"},
        {{"--demo", "--capture", "2", "--csv", "a", "--wav", "a"}, "--csv and --wav name the same file"},
        {{"--demo", "--time-base", "5 ms/div", "--record", "5s", "a.log", "--npy", "a.npy"}, "--npy needs --capture N"},
        {{"--demo", "--time-base", "1 us/div", "--capture", "2", "--wav", "a.wav"}, "--wav needs a time base"},
        {{"--demo", "--capture", "2", "--csv", "a.csv", "--separator", "pipe"}, "--separator needs comma, semicolon or tab"},
        {{"--demo", "--capture", "2", "--csv", "a.csv", "--decimal"}, "--decimal needs point or comma"},
        {{"--demo", "--capture", "2", "--csv", "a.csv", "--decimal", "comma"}, "--decimal comma needs --separator"},
        {{"--demo", "--capture", "2", "--csv", "a.csv", "--float32", "--float32"}, "--float32 given twice"},
        {{"--demo", "--capture", "2", "--xyz", "a.xyz"}, "unknown option \"--xyz\""},
    };
    for (const BadCase& c : cases) {
        // Brackets around each argument show where it ends: [5 s] is one argument, while [5s]
        // [a.log] are two.
        std::string line;
        for (const std::string& a : c.args) line += " [" + a + "]";
        SCOPED_TRACE(line);
        // Each line is tried twice: first the parser alone, then the whole program, which must
        // pass the same message on to the user.
        const qv::CliCommand command = Read(c.args);
        EXPECT_EQ(command.action, qv::CliCommand::Action::Error);
        EXPECT_NE(command.message.find(c.message), std::string::npos) << command.message;
        const Outcome o = RunProgram(c.args);
        EXPECT_EQ(o.status, qv::kCliExitUsage);
        // The program's name comes first in the text, so the message can be told apart from those
        // of other commands in a script.
        EXPECT_EQ(o.err.rfind("quarvix-cli: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("Try 'quarvix-cli --help'."), std::string::npos);
        // Standard output can carry the CSV or JSON, so an error must leave no text there.
        EXPECT_TRUE(o.out.empty()) << o.out;
    }
}

// The lists the user is shown are the model's tables, entry for entry.
TEST(CliOptions, AnUnknownLabelIsAnsweredWithEveryValidOne) {
    const qv::CliCommand volts = Read({"--demo", "--ch2", "7 V/div", "--capture", "1", "--measure"});
    // "7 V/div" is not a label, so a match can come only from the list of valid ones. The quotes
    // are part of the search, as a short label may be the tail of a longer one.
    for (int i = 0; i < qv::kVoltsIndexCount; ++i)
        EXPECT_NE(volts.message.find(std::string("\"") + qv::NearestVoltsScale(i).label + "\""), std::string::npos)
            << volts.message;
    const qv::CliCommand time = Read({"--demo", "--time-base", "7 s/div", "--capture", "1", "--measure"});
    for (int i = 0; i < qv::kTimeBaseIndexCount; ++i)
        EXPECT_NE(time.message.find(std::string("\"") + qv::TimeBaseAt(i).label + "\""), std::string::npos)
            << time.message;
    // Recording: exactly the time bases where the window records.
    const qv::CliCommand record = Read({"--demo", "--time-base", "1 ms/div", "--record", "5s", "a.log"});
    for (int i = 0; i < qv::kTimeBaseIndexCount; ++i) {
        // With the opening quote, "5 ms/div" is not found inside "2.5 ms/div".
        const bool listed = record.message.find(std::string("\"") + qv::TimeBaseAt(i).label + "\"") != std::string::npos;
        // Index 11 is "1 ms/div", the time base asked for: the message quotes it as the one
        // refused, so it is found although it cannot record.
        EXPECT_EQ(listed, qv::TimeBaseAt(i).recordStep > 0 || i == 11) << qv::TimeBaseAt(i).label;
    }
}

TEST(CliOptions, EveryLabelOfTheTablesIsTaken) {
    for (int i = 0; i < qv::kVoltsIndexCount; ++i) {
        // The label goes through the parser and must come back as the index it was taken from,
        // which also shows that no two labels are read as the same scale.
        const qv::CliCommand c = Read({"--demo", "--ch1", qv::NearestVoltsScale(i).label, "--capture", "1", "--measure"});
        ASSERT_EQ(c.action, qv::CliCommand::Action::Run) << c.message;
        EXPECT_EQ(c.options.panel.channels[0].volts, i);
    }
    for (int i = 0; i < qv::kTimeBaseIndexCount; ++i) {
        // --measure is used because it takes every time base; --csv would refuse some, "1 us/div"
        // among them.
        const qv::CliCommand c = Read({"--demo", "--time-base", qv::TimeBaseAt(i).label, "--capture", "1", "--measure"});
        ASSERT_EQ(c.action, qv::CliCommand::Action::Run) << c.message;
        EXPECT_EQ(c.options.panel.timeBase, i);
    }
}

TEST(CliOptions, HelpAndVersionAnswerWhateverElseTheLineHolds) {
    // The last line has a mistake before --help, and the help must still win with status 0 and no
    // error text.
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--bogus", "--help"}}) {
        const Outcome o = RunProgram(args);
        EXPECT_EQ(o.status, qv::kCliExitOk);
        EXPECT_TRUE(o.err.empty()) << o.err;
        for (const char* option : {"--list-ports", "--identify", "--port", "--demo", "--ch1", "--ch2", "--time-base",
                                   "--trigger", "--single", "--capture", "--csv", "--measure", "--record", "--version"})
            EXPECT_NE(o.out.find(option), std::string::npos) << option;
        // The statuses are a promise to scripts, so their wording is checked and not just the
        // option names.
        EXPECT_NE(o.out.find("Exit status: 0 done, 1 a device or file problem, 2 a wrong command line,\n3 the link"),
                  std::string::npos);
    }
    const Outcome v = RunProgram({"--version"});
    EXPECT_EQ(v.status, qv::kCliExitOk);
    // The number is the one RunProgram hands to RunCli, so it is passed in and not fixed in the
    // parser.
    EXPECT_EQ(v.out, "quarvix-cli 9.8.7\n");
}

TEST(CliOptions, DurationsInTheirUnits) {
    // A bare number is seconds, so "90" is 90000 ms. 168h is still taken and 169h is not; 0.0001s
    // is a tenth of a millisecond and refused like zero. Signs, exponents and inner spaces are
    // refused, while a point may lack digits on one side: "5.s" is 5000 ms.
    const struct {
        const char* text;
        long long ms;  // -1: refused
    } cases[] = {
        {"60s", 60000},  {"2m", 120000},     {"500ms", 500}, {"1.5h", 5400000}, {"90", 90000},
        {"0.25s", 250},  {"168h", 604800000}, {"169h", -1},  {"0s", -1},        {"0.0001s", -1},
        {"-5s", -1},     {"+5s", -1},         {"s", -1},     {"ms", -1},        {"5x", -1},
        {"5 s", -1},     {"", -1},            {"1e3s", -1},  {"5.s", 5000},     {".5s", 500},
    };
    for (const auto& c : cases) {
        // No case expects -7, so a call that reports success without writing the duration is
        // caught.
        std::chrono::milliseconds d{-7};
        const bool ok = qv::ParseCliDuration(c.text, d);
        EXPECT_EQ(ok, c.ms >= 0) << c.text;
        // On a refusal nothing is asked of d.
        if (ok) {
            EXPECT_EQ(d.count(), c.ms) << c.text;
        }
    }
}

TEST(CliOptions, VoltsWithAndWithoutTheirUnit) {
    // The unit may be in either case and may be absent: "+1MV" is one millivolt and "1.2" is 1.2
    // V. A unit without a number, a decimal comma, "nan" and "1e9V" are refused.
    const struct {
        const char* text;
        bool ok;
        double volts;
    } cases[] = {
        {"0.5V", true, 0.5}, {"-200mV", true, -0.2}, {"1.2", true, 1.2},   {"3v", true, 3},     {"+1MV", true, 1e-3},
        {"V", false, 0},     {"mV", false, 0},       {"1.2.3V", false, 0}, {"nanV", false, 0},  {"1e9V", false, 0},
        {"", false, 0},      {"0,5V", false, 0},
    };
    for (const auto& c : cases) {
        // No case expects -99, so a value that was never written shows up.
        double v = -99;
        EXPECT_EQ(qv::ParseCliVolts(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.volts) << c.text;
        }
    }
}

// The level the frame carries is what the volts asked for, to the nearest
// of the instrument's steps, and the steps never pass the instrument's
// limit: the frame's level bits read back the same steps.
TEST(CliOptions, ATriggerLevelIsTheNearestStepAndClampedWhereTheInstrumentEnds) {
    // At index 1 a step is 8 * 40 mV = 0.32 V: 0.15 V is 0.47 steps and goes to 0, 0.17 V is 0.53
    // and goes to 1. The limit is 15 steps, judged after rounding: 4.9 V is 15.3 steps and counts
    // as 15, unclamped, while 5.0 V is 15.6, rounds to 16 and is clamped. Index 0 has steps of 0.8
    // V, index 3 of 80 mV, index 5 of 16 mV.
    const struct {
        double volts;
        int voltsIndex;
        int steps;  // of 8 pixels, positive downwards
        bool clamped;
    } cases[] = {
        {0.0, 1, 0, false},    {0.5, 1, -2, false},  {-0.5, 1, 2, false},  {0.15, 1, 0, false},
        {0.17, 1, -1, false},  {4.8, 1, -15, false}, {4.9, 1, -15, false}, {5.0, 1, -15, true},  {-100, 1, 15, true},
        {1.0, 5, -15, true},   {0.016, 5, -1, false}, {1.6, 0, -2, false},  {12, 0, -15, false},
        {13, 0, -15, true},    {0.1, 3, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.volts) + " V at " + qv::NearestVoltsScale(c.voltsIndex).label);
        int level = 999;
        // Starts at the opposite of what is expected, as level starts at a value no case gives, so
        // both must be written by the call.
        bool clamped = !c.clamped;
        ASSERT_TRUE(qv::TriggerLevelForVolts(c.volts, c.voltsIndex, level, clamped));
        EXPECT_EQ(level, c.steps * qv::kTriggerStepPixels);
        EXPECT_EQ(clamped, c.clamped);
        EXPECT_EQ(qv::InstrumentTriggerSteps(level), c.steps);
        // Within half a step of what was asked, unless clamped.
        const double step = qv::kTriggerStepPixels * qv::MillivoltsPerScreenUnit(c.voltsIndex) / 1000.0;
        // A clamped level may lie further off: 5.0 V ends at 4.8 V, 0.2 V away, where half a step
        // is 0.16 V. The 1e-9 allows for floating-point rounding in exact ties.
        if (!c.clamped) {
            EXPECT_LE(std::fabs(qv::TriggerVoltsOfLevel(level, c.voltsIndex) - c.volts), step / 2 + 1e-9);
        }
        qv::SettingsFrameInput in;
        in.triggerLevel = level;
        const qv::SettingsFrame frame = qv::ComputeSettingsFrame(in);
        // The number of steps sits in bits 2 to 5 of this byte without its sign, so -2 and 2 both
        // read 2 here. Four bits hold at most 15, which is the limit used above.
        const int magnitude = (frame[2] >> 2) & 0x0F;
        EXPECT_EQ(magnitude, std::abs(c.steps));
    }
    int level = 5;
    bool clamped = true;
    // At GND there are no volts to a step, so a level other than zero cannot be placed and is
    // refused. Zero volts is the zero line at any scale and is accepted, and must overwrite the 5
    // that level started with.
    EXPECT_FALSE(qv::TriggerLevelForVolts(0.5, qv::kVoltsGnd, level, clamped));
    EXPECT_TRUE(qv::TriggerLevelForVolts(0.0, qv::kVoltsGnd, level, clamped));
    EXPECT_EQ(level, 0);
}

// Through a probe the trigger's volts are at its tip: 5 V at x10 is the
// step 0.5 V is at x1, and a note names the tip's volts.
TEST(CliOptions, ProbeFactorsReadTheTriggerLevelAtTheTip) {
    const qv::CliCommand plain = Read({"--demo", "--trigger", "ch1,rising,0.5V", "--capture", "1", "--measure"});
    const qv::CliCommand x10 =
        Read({"--demo", "--probe1", "10", "--trigger", "ch1,rising,5V", "--capture", "1", "--measure"});
    ASSERT_EQ(x10.action, qv::CliCommand::Action::Run) << x10.message;
    // The inner parentheses keep the macro from splitting its arguments at the comma in the
    // braces. A channel without a probe option has factor 1.
    EXPECT_EQ(x10.options.probes, (std::array<int, 2>{10, 1}));
    // Without this the next comparison would also pass if both lines ignored their level. It is
    // -16 pixels for 0.5 V at the default "2 V/div".
    EXPECT_NE(plain.options.panel.trigger.level, 0);
    EXPECT_EQ(x10.options.panel.trigger.level, plain.options.panel.trigger.level);
    // 5 V at the tip is 0.5 V at the instrument, well inside its range, so there is nothing to
    // tell.
    EXPECT_TRUE(x10.options.notes.empty());
    // CH2's probe leaves a CH1 trigger alone.
    const qv::CliCommand other =
        Read({"--demo", "--probe2=x100", "--trigger", "ch1,rising,0.5V", "--capture", "1", "--measure"});
    // The factor may be written "x100" as well as "100".
    EXPECT_EQ(other.options.probes, (std::array<int, 2>{1, 100}));
    EXPECT_EQ(other.options.panel.trigger.level, plain.options.panel.trigger.level);
    const qv::CliCommand clamped =
        Read({"--demo", "--probe1", "100", "--trigger", "ch1,rising,900V", "--capture", "1", "--measure"});
    // 900 V at the tip is 9 V at the instrument, 28 steps of 0.32 V, so it is clamped to 15,
    // upwards and therefore negative.
    EXPECT_EQ(clamped.options.panel.trigger.level, -15 * qv::kTriggerStepPixels);
    ASSERT_EQ(clamped.options.notes.size(), 1u);
    // The note speaks in tip values throughout: the scale is 2 V/div * 100 = 200 V/div, and the
    // level set is 15 * 0.32 V * 100 = 480 V.
    EXPECT_NE(clamped.options.notes[0].find("900 V is beyond what the instrument takes at 200 V/div"),
              std::string::npos)
        << clamped.options.notes[0];
    EXPECT_NE(clamped.options.notes[0].find("set to 480 V"), std::string::npos) << clamped.options.notes[0];
}

TEST(CliOptions, AClampedTriggerLevelIsSaidBeforeTheRun) {
    const qv::CliCommand c = Read({"--demo", "--trigger", "ch1,rising,9V", "--capture", "1", "--measure"});
    ASSERT_EQ(c.action, qv::CliCommand::Action::Run) << c.message;
    EXPECT_EQ(c.options.panel.trigger.level, -15 * qv::kTriggerStepPixels);
    // Exactly one note, checked before it is indexed.
    ASSERT_EQ(c.options.notes.size(), 1u);
    EXPECT_NE(c.options.notes[0].find("9 V"), std::string::npos) << c.options.notes[0];
    // The note gives both the volts asked for and those set: 15 steps of 0.32 V are 4.8 V.
    EXPECT_NE(c.options.notes[0].find("4.8 V"), std::string::npos) << c.options.notes[0];
    const qv::CliCommand near = Read({"--demo", "--trigger", "ch1,rising,0.5V", "--capture", "1", "--measure"});
    // 0.5 V is set to two steps, 0.64 V, and still gives no note: rounding to the nearest step is
    // not reported, clamping is.
    EXPECT_TRUE(near.options.notes.empty());
}

}  // namespace
