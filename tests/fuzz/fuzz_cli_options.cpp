// quarvix-cli's command line, word by word (one a line of the input): the
// job, the port, the settings by their labels, counts, durations and volts
// in any spelling. A command it takes is one the run can carry out with the
// instrument's own settings; one it refuses says why.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "cli/CliOptions.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace {

// Bounds the work one input can cause, since each word is parsed on its own and then again as part
// of the command.
constexpr std::size_t kMaxWords = 24;
// 604,800,000 ms, the ceiling checked both for a lone duration word and for the length of a
// recording.
constexpr std::int64_t kWeekMs = 7LL * 24 * 3600 * 1000;
constexpr int kMaxLevel = qv::kTriggerMaxSteps * qv::kTriggerStepPixels;

// A word the parsers refuse passes silently; only an accepted value has to be within range.
void CheckWord(const std::string& word) {
    // Starts at -1, outside the accepted range, so a parser that returned true without setting the
    // duration would fail the check.
    std::chrono::milliseconds duration{-1};
    if (qv::ParseCliDuration(word, duration)) QVFUZZ_CHECK(duration.count() >= 1 && duration.count() <= kWeekMs);
    double volts = 0;
    if (qv::ParseCliVolts(word, volts)) {
        QVFUZZ_CHECK(std::isfinite(volts));
        // The same volts give a different level on each scale, so each index is tried; a scale may
        // refuse the value without failing the check.
        for (int v = 0; v < qv::kVoltsIndexCount; ++v) {
            int level = 1 << 30;
            bool clamped = false;
            if (qv::TriggerLevelForVolts(volts, v, level, clamped)) {
                QVFUZZ_CHECK(level >= -kMaxLevel && level <= kMaxLevel && level % qv::kTriggerStepPixels == 0);
                QVFUZZ_CHECK(std::isfinite(qv::TriggerVoltsOfLevel(level, v)));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    int n = 0;
    // Options appear both as two words and as "--name=value", so the corpus starts with both
    // forms.
    for (const char* seed :
         {"--list-ports", "--demo\n--identify", "--port\n/dev/ttyUSB0\n--capture\n10\n--csv\n-",
          "--demo\n--ch1\n1V/div,on,dc\n--ch2=0,5 V/div,off,ac,inv\n--time-base\n1ms/div\n--dir\nsettings\n--capture=3\n--measure",
          "--demo\n--trigger\nch2,falling,-200mV\n--record\n1.5h\nrun.log", "--demo\n--record=90\nx.log",
          "--demo\n--single\n--capture\n1\n--measure", "--help", "--version", "--port\nCOM3\n--record\n500ms\na.log",
          "--demo\n--trigger=line,rising,0.5V\n--capture\n1000000\n--csv\nout.csv"})
        qvfuzz::WriteSeed(dir, "words-" + std::to_string(++n), qvfuzz::ToBytes(seed));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Starts with one empty word so that back() is valid before the first newline.
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size && words.size() <= kMaxWords; ++i) {
        if (data[i] == '\n') words.emplace_back();
        else words.back() += static_cast<char>(data[i]);
    }
    // The loop stops as soon as word 25 is opened: 24 newlines leave an empty 25th word, which is
    // dropped here, and the rest of the input is ignored.
    if (words.size() > kMaxWords) words.pop_back();
    // Empty input stands for no arguments at all, not for one empty argument.
    if (size == 0) words.clear();
    for (const std::string& w : words) CheckWord(w);
    // Also each "=value" on its own, as the options read it.
    for (const std::string& w : words)
        if (w.find('=') != std::string::npos) CheckWord(w.substr(w.find('=') + 1));

    const qv::CliCommand command = qv::ReadCliCommand(words, nullptr);
    if (command.action == qv::CliCommand::Action::Error) {
        QVFUZZ_CHECK(!command.message.empty());
        return 0;
    }
    // Only a run has options worth checking; the remaining actions end here.
    if (command.action != qv::CliCommand::Action::Run) return 0;
    const qv::CliOptions& o = command.options;
    QVFUZZ_CHECK(o.job != qv::CliJob::None);
    if (o.job == qv::CliJob::Capture) {
        QVFUZZ_CHECK(o.blocks >= 1 && o.blocks <= 1000000);
        // A capture goes somewhere: a CSV, a file of another format, or the
        // measurements.
        QVFUZZ_CHECK(!o.csvPath.empty() || !o.outputs.empty() || o.measure);
        for (const qv::ExportOutput& out : o.outputs) QVFUZZ_CHECK(out.format != nullptr && !out.path.empty());
    }
    if (o.job == qv::CliJob::Record) {
        QVFUZZ_CHECK(o.recordFor.count() >= 1 && o.recordFor.count() <= kWeekMs);
        // The size test comes first because size() - 4 would wrap around on a shorter path; ".log"
        // alone passes.
        QVFUZZ_CHECK(o.logPath.size() >= 4 && o.logPath.compare(o.logPath.size() - 4, 4, ".log") == 0);
    }
    // Listing ports is the one job that needs neither the demo nor a named port.
    if (o.job != qv::CliJob::ListPorts) QVFUZZ_CHECK(o.demo || (o.port && !o.port->empty()));
    for (const qv::Channel& ch : o.panel.channels) QVFUZZ_CHECK(ch.volts >= 0 && ch.volts < qv::kVoltsIndexCount);
    QVFUZZ_CHECK(o.panel.timeBase >= 0 && o.panel.timeBase < qv::kTimeBaseIndexCount);
    QVFUZZ_CHECK(o.panel.trigger.level >= -kMaxLevel && o.panel.trigger.level <= kMaxLevel);
    return 0;
}
