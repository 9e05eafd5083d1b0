#pragma once
// The blocks of one capture in the export table's other formats (--npy,
// --sr, --mat, --wav, ...): one after another as one stream of pairs, the
// time running on from block to block, with the CSV's header (the first
// block's settings). These formats hold their length at the start, and a
// capture may be stopped before its count, so the blocks wait in a
// temporary file (four bytes a value) and the files are written at Finish
// from there, with the pairs there are. They appear together, or none.
//
// Toolkit-free. Thread-compatible: one object per thread.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "export/ExportTempFile.h"
#include "export/LogExport.h"
#include "session/Session.h"

namespace qv {

class BlockFiles {
public:
    // The volts are at the probes' tips (model/ProbeFactors.h).
    explicit BlockFiles(std::vector<ExportOutput> outputs, const ProbeFactors& probes = kNoProbes);
    ~BlockFiles();
    BlockFiles(const BlockFiles&) = delete;
    BlockFiles& operator=(const BlockFiles&) = delete;

    // Each returns false, with Error() saying why, when the block could not
    // be kept or a file written; nothing is written after a failure.
    bool Block(const BlockStore& block, const FrontPanel& panel, const InstrumentIdentity& identity);
    bool Finish();
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& why);

    std::vector<ExportOutput> m_outputs;
    ExportTempFile m_spool;
    std::FILE* m_out = nullptr;
    ProbeFactors m_probes;
    ExportHeader m_header;
    std::uint64_t m_blocks = 0;
    bool m_failed = false;
    std::string m_error;
};

}  // namespace qv
