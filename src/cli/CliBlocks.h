#pragma once
// What quarvix-cli makes of each captured block: CSV rows through the export
// writer (the columns and numbers of quarvix-export, after a block column),
// and the measurement panel's values as one line of JSON.
//
// A block as the session's store holds it: each channel's screen values
// (pixels above its zero line, 50 to a division), decoded with the
// instrument's zero offsets; pair 0 is the block's length bytes, the
// instrument's pairs follow it. Volts are value * the millivolts of a screen
// unit at the V/div the block was taken at (model/SampleGeometry.h), as the
// window's readouts and measurements read them.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dsp/Reconstruction.h"
#include "export/BlockExport.h"
#include "export/ByteSink.h"
#include "export/SampleWriter.h"
#include "model/FrontPanel.h"
#include "model/ProbeFactors.h"
#include "session/Session.h"

namespace qv {

// The CSV's header for blocks taken at these settings (export/BlockExport.h),
// each block's time from 0, the volts at the probes' tips.
ExportHeader BlockExportHeader(const SettingsFrameInput& taken, const FrontPanel& panel,
                               const InstrumentIdentity& identity, const ProbeFactors& probes = kNoProbes);

// Bytes to a stream (standard output).
class StreamSink : public ByteSink {
public:
    explicit StreamSink(std::ostream& out) : m_out(out) {}
    bool Write(const void* data, std::size_t size) override {
        m_out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(m_out);
    }

private:
    std::ostream& m_out;
};

// The blocks of one capture as one CSV table: begun with the first block's
// settings, a run of rows per block, finished at the end. Into a file (which
// appears only when Finish succeeds) or a sink.
class BlockCsv {
public:
    // path "-" writes to out; the volts are at the probes' tips.
    BlockCsv(const std::string& path, std::ostream& out, const ExportOptions& options = {},
             const ProbeFactors& probes = kNoProbes);
    // Each returns false, with Error() saying why, when the bytes could not
    // be written; nothing is written after a failure.
    bool Block(std::uint64_t number, const BlockStore& block, const FrontPanel& panel,
               const InstrumentIdentity& identity);
    bool Finish();
    const std::string& Error() const { return m_error; }
    bool Begun() const { return m_begun; }

private:
    bool Check(const WriteResult& result);

    std::unique_ptr<StreamSink> m_stream;
    std::unique_ptr<SampleWriter> m_writer;
    ProbeFactors m_probes;
    bool m_begun = false;
    std::string m_error;
};

// {"block":N,"time_base":"1 ms/div","ch1":{...},"ch2":null}: each shown
// channel's V/div, whether it reached the converter's ends, and every value
// of the measurement panel under the panel's label, null where the panel
// shows "---"; a channel that is off is null, as the panel shows no column
// for it. Read through a probe other than x1, a channel's V/div and values
// are at its tip and its object says "probe". One line, no line end.
std::string BlockMeasurementJson(std::uint64_t number, const BlockStore& block, const FrontPanel& panel,
                                 const ProbeFactors& probes = kNoProbes);

}  // namespace qv
