/*
 * Turns captured blocks into text, as rows of one CSV table or as a line of JSON per block.
 * BlockCsv drives a sample writer through Begin, Pairs and Finish: the first block supplies the
 * header, and each block adds one run. The writer doubles as the state, since it is dropped at the
 * first failure or at Finish, and a call without it returns false. The JSON function keeps nothing
 * between blocks.
 */
#include "cli/CliBlocks.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "dsp/BlockMeasurements.h"
#include "dsp/Measurements.h"
#include "export/CsvWriter.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {

namespace {

void PutJsonNumber(std::string& out, const std::optional<double>& value) {
    // JSON has no spelling for NaN or infinity, so such a value becomes null, like a missing one.
    if (!value || !std::isfinite(*value)) {
        out += "null";
        return;
    }
    char text[32];
    // Six significant digits: 0.001234567 becomes 0.00123457.
    std::snprintf(text, sizeof text, "%.6g", *value);
    out += text;
}

// Labels and V/div names are the program's own ASCII texts; quotes and
// backslashes are escaped all the same.
void PutJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        // Control characters are left out. The cast matters where char is signed: a byte such as
        // 0xC2 would be negative there and be dropped with them.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

}  // namespace

ExportHeader BlockExportHeader(const SettingsFrameInput& taken, const FrontPanel& panel,
                               const InstrumentIdentity& identity, const ProbeFactors& probes) {
    return CapturedBlockHeader(taken, panel, identity.idText, identity.calFileName,
                               "Quarvix capture: blocks of " + std::to_string(kPairsPerBlock) +
                                   " sample pairs, each block's time from 0",
                               probes);
}

BlockCsv::BlockCsv(const std::string& path, std::ostream& out, const ExportOptions& choices,
                   const ProbeFactors& probes)
    : m_probes(probes) {
    const CsvOptions options{true, choices.separator, choices.decimal};
    const auto make = [options](ByteSink& sink) { return MakeCsvSampleWriter(sink, options); };
    if (path == "-") {
        // The sink is a member because the writer made on it is used after the constructor
        // returns; it is declared before m_writer and so destroyed after it.
        m_stream = std::make_unique<StreamSink>(out);
        m_writer = make(*m_stream);
    } else {
        m_writer = OpenFileWriter(path, make);
    }
}

// On failure keeps the first error text and drops the writer, which stops later calls. A failed
// result without a text of its own is reported as standard output's.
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
        // Set before Begin is tried, so Begun() is true even when the header could not be written.
        m_begun = true;
        if (!Check(m_writer->Begin(BlockExportHeader(block.settings, panel, identity, m_probes)))) return false;
    }
    SampleRun run;
    run.block = number;
    // Time restarts in each block, so the run starts at pair 0 whatever the block's number.
    run.firstPair = 0;
    run.count = kPairsPerBlock;
    for (int c = 0; c < kChannelCount; ++c)
        run.values[static_cast<std::size_t>(c)] = block.channels[static_cast<std::size_t>(c)].samples + kFirstBlockPair;
    return Check(m_writer->Pairs(run));
}

// A second call returns false, as the first one has dropped the writer.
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

std::string BlockMeasurementJson(std::uint64_t number, const BlockStore& block, const FrontPanel& panel,
                                 const ProbeFactors& probes) {
    std::string out = "{\"block\":" + std::to_string(number) + ",\"time_base\":";
    PutJsonString(out, NearestTimeBase(block.settings.timeBaseIndex).label);
    for (int c = 0; c < kChannelCount; ++c) {
        out += ",\"ch" + std::to_string(c + 1) + "\":";
        if (!panel.channels[static_cast<std::size_t>(c)].on) {
            out += "null";
            continue;
        }
        const int probe = ProbeFactorOrOne(probes[static_cast<std::size_t>(c)]);
        // The values are brought to the probe's tip with the same factor as the V/div label below,
        // so the two agree.
        const ChannelMeasurements m = AtProbeFactor(block.channels[static_cast<std::size_t>(c)].measurements, probe);
        out += "{\"V/div\":";
        PutJsonString(out, ProbeVoltsLabel(block.settings.channels[static_cast<std::size_t>(c)].voltsIndex, probe));
        if (probe != kDefaultProbe) out += ",\"probe\":" + std::to_string(probe);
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
