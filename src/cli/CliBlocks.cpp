#include "cli/CliBlocks.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "cli/CliOptions.h"
#include "dsp/BlockMeasurements.h"
#include "dsp/Measurements.h"
#include "export/CsvWriter.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {

namespace {

// Texts from the instrument, shown with control characters replaced.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

std::string ChannelComment(int c, const SettingsFrameInput& taken, const FrontPanel& panel) {
    const Channel& ch = panel.channels[static_cast<std::size_t>(c)];
    std::string s = "CH" + std::to_string(c + 1) + ": " + (ch.on ? "ON" : "OFF") + ", " +
                    (taken.channels[static_cast<std::size_t>(c)].dcCoupling ? "DC" : "AC") + ", " +
                    NearestVoltsScale(taken.channels[static_cast<std::size_t>(c)].voltsIndex).label;
    if (ch.invert) s += ", inverted on screen";
    return s;
}

std::string TriggerComment(const SettingsFrameInput& taken) {
    static const char* const kSources[] = {"CH1", "CH2", "Line"};
    const int source = taken.triggerSource >= 0 && taken.triggerSource <= 2 ? taken.triggerSource : 0;
    std::string s = std::string("trigger: ") + kSources[source];
    if (source == 2) return s;
    s += taken.risingEdge ? ", Rising" : ", Falling";
    char level[40];
    std::snprintf(level, sizeof level, ", level %.3f V",
                  TriggerVoltsOfLevel(taken.triggerLevel, taken.channels[static_cast<std::size_t>(source)].voltsIndex));
    return s + level;
}

// Microseconds per pair of a captured block; the options allow a CSV only
// where this is a whole number.
std::int64_t BlockPairMicroseconds(int timeBaseIndex) {
    return static_cast<std::int64_t>(std::llround(CaptureSampleInterval(timeBaseIndex) * 1e6));
}

void PutJsonNumber(std::string& out, const std::optional<double>& value) {
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", *value);
    out += text;
}

// Labels and V/div names are the program's own ASCII texts; quotes and
// backslashes are escaped all the same.
void PutJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

}  // namespace

ExportHeader BlockExportHeader(const SettingsFrameInput& taken, const FrontPanel& panel,
                               const InstrumentIdentity& identity) {
    ExportHeader header;
    header.microsecondsPerPair = BlockPairMicroseconds(taken.timeBaseIndex);
    for (int c = 0; c < kChannelCount; ++c)
        header.channels[static_cast<std::size_t>(c)].millivoltsPerUnit =
            MillivoltsPerScreenUnit(taken.channels[static_cast<std::size_t>(c)].voltsIndex);
    header.comments.push_back("Quarvix capture: blocks of " + std::to_string(kPairsPerBlock) +
                              " sample pairs, each block's time from 0");
    header.comments.push_back(std::string("time base: ") + NearestTimeBase(taken.timeBaseIndex).label + ", " +
                              std::to_string(header.microsecondsPerPair) + " us per sample pair");
    for (int c = 0; c < kChannelCount; ++c) header.comments.push_back(ChannelComment(c, taken, panel));
    header.comments.push_back(TriggerComment(taken));
    header.comments.push_back("instrument: " + Printable(identity.idText));
    header.comments.push_back("calibration file: " + Printable(identity.calFileName));
    return header;
}

BlockCsv::BlockCsv(const std::string& path, std::ostream& out, const ExportOptions& choices) {
    const CsvOptions options{true, choices.separator, choices.decimal};
    const auto make = [options](ByteSink& sink) { return MakeCsvSampleWriter(sink, options); };
    if (path == "-") {
        m_stream = std::make_unique<StreamSink>(out);
        m_writer = make(*m_stream);
    } else {
        m_writer = OpenFileWriter(path, make);
    }
}

bool BlockCsv::Check(const WriteResult& result) {
    if (result.Ok()) return true;
    if (m_error.empty()) m_error = result.error.empty() ? "standard output cannot be written" : result.error;
    m_writer.reset();
    return false;
}

bool BlockCsv::Block(std::uint64_t number, const BlockStore& block, const FrontPanel& panel,
                     const InstrumentIdentity& identity) {
    if (!m_writer) return false;
    if (!m_begun) {
        m_begun = true;
        if (!Check(m_writer->Begin(BlockExportHeader(block.settings, panel, identity)))) return false;
    }
    SampleRun run;
    run.block = number;
    run.firstPair = 0;
    run.count = kPairsPerBlock;
    for (int c = 0; c < kChannelCount; ++c)
        run.values[static_cast<std::size_t>(c)] = block.channels[static_cast<std::size_t>(c)].samples + kFirstBlockPair;
    return Check(m_writer->Pairs(run));
}

bool BlockCsv::Finish() {
    if (!m_writer) return false;
    if (!m_begun) {
        // No block came: the table has its columns and nothing else.
        m_begun = true;
        ExportHeader header;
        if (!Check(m_writer->Begin(header))) return false;
    }
    const bool done = Check(m_writer->Finish());
    m_writer.reset();
    return done;
}

std::string BlockMeasurementJson(std::uint64_t number, const BlockStore& block, const FrontPanel& panel) {
    std::string out = "{\"block\":" + std::to_string(number) + ",\"time_base\":";
    PutJsonString(out, NearestTimeBase(block.settings.timeBaseIndex).label);
    for (int c = 0; c < kChannelCount; ++c) {
        out += ",\"ch" + std::to_string(c + 1) + "\":";
        if (!panel.channels[static_cast<std::size_t>(c)].on) {
            out += "null";
            continue;
        }
        const ChannelMeasurements& m = block.channels[static_cast<std::size_t>(c)].measurements;
        out += "{\"V/div\":";
        PutJsonString(out, NearestVoltsScale(block.settings.channels[static_cast<std::size_t>(c)].voltsIndex).label);
        out += std::string(",\"over_range\":") + (m.overRange ? "true" : "false");
        for (int i = 0; i < kMeasurementCount; ++i) {
            const Measurement which = static_cast<Measurement>(i);
            out += ',';
            PutJsonString(out, MeasurementLabel(which));
            out += ':';
            PutJsonNumber(out, MeasurementValue(m, which));
        }
        out += '}';
    }
    out += '}';
    return out;
}

}  // namespace qv
