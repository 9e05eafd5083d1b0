/*
 * Spools the pairs of captured blocks to a temporary file, then replays that file into one staged
 * writer per requested output. Blocks have to come before Finish: the first one fixes the header,
 * and Finish adds the pair count once it is known. The writers are committed together, after the
 * last of them has finished. A failure is latched in m_failed and makes later calls return false.
 */
#include "cli/CliBlockFiles.h"

#include <array>

#include "export/BlockExport.h"
#include "export/ExportFormats.h"

namespace qv {

BlockFiles::BlockFiles(std::vector<ExportOutput> outputs, const ProbeFactors& probes)
    : m_outputs(std::move(outputs)), m_probes(probes) {}

BlockFiles::~BlockFiles() {
    if (m_out) std::fclose(m_out);
}

// Keeps the first reason and returns false, so a caller can return the call itself.
bool BlockFiles::Fail(const std::string& why) {
    if (!m_failed) m_error = why;
    m_failed = true;
    return false;
}

bool BlockFiles::Block(const BlockStore& block, const FrontPanel& panel, const InstrumentIdentity& identity) {
    if (m_failed) return false;
    if (m_blocks == 0) {
        // Only the first block's settings enter the header; later blocks are added under it
        // without a comparison.
        m_header = CapturedBlockHeader(block.settings, panel, identity.idText, identity.calFileName,
                                       "Quarvix capture: blocks of " + std::to_string(kPairsPerBlock) +
                                           " sample pairs, one after another, the time running on",
                                       m_probes);
        m_out = OpenForWriting(m_spool.Path());
        if (!m_out) return Fail("the blocks cannot be kept in a temporary file");
    }
    // A block is stored as all values of the first channel, then all of the second; Finish has to
    // read them back in this same order.
    for (int c = 0; c < kChannelCount; ++c) {
        const int* values = block.channels[static_cast<std::size_t>(c)].samples + kFirstBlockPair;
        if (std::fwrite(values, sizeof(int), kPairsPerBlock, m_out) != static_cast<std::size_t>(kPairsPerBlock))
            return Fail("the blocks cannot be kept in a temporary file");
    }
    ++m_blocks;
    return true;
}

bool BlockFiles::Finish() {
    if (m_failed) return false;
    if (m_out) {
        const bool closed = std::fclose(m_out) == 0;
        // Cleared before the result is looked at, or the destructor would close the stream a
        // second time.
        m_out = nullptr;
        if (!closed) return Fail("the blocks cannot be kept in a temporary file");
    }
    m_header.pairCount = m_blocks * kPairsPerBlock;
    std::vector<std::unique_ptr<StagedFileWriter>> writers;
    for (const ExportOutput& output : m_outputs) {
        writers.push_back(std::make_unique<StagedFileWriter>(output.path, FactoryOf(*output.format, output.options)));
        const WriteResult begun = writers.back()->Begin(m_header);
        if (!begun.Ok()) return Fail(begun.error);
    }
    // Without a block there is nothing to read back, and the outputs get a header with zero pairs.
    std::FILE* in = m_blocks > 0 ? std::fopen(m_spool.Path().c_str(), "rb") : nullptr;
    if (m_blocks > 0 && !in) return Fail("the blocks kept in a temporary file cannot be read");
    std::array<std::vector<int>, kChannelCount> values;
    for (std::vector<int>& v : values) v.resize(kPairsPerBlock);
    for (std::uint64_t b = 0; b < m_blocks; ++b) {
        bool read = true;
        for (std::vector<int>& v : values)
            read = read && std::fread(v.data(), sizeof(int), v.size(), in) == v.size();
        if (!read) {
            std::fclose(in);
            return Fail("the blocks kept in a temporary file cannot be read");
        }
        SampleRun run;
        run.block = b + 1;
        // Pairs are numbered through the whole capture: the third block, b = 2, starts at 2 *
        // kPairsPerBlock.
        run.firstPair = b * kPairsPerBlock;
        run.values = {values[0].data(), values[1].data()};
        run.count = kPairsPerBlock;
        for (const std::unique_ptr<StagedFileWriter>& writer : writers) {
            const WriteResult written = writer->Pairs(run);
            if (!written.Ok()) {
                std::fclose(in);
                return Fail(written.error);
            }
        }
    }
    if (in) std::fclose(in);
    // Each writer has to finish before the commit, so an error even in the last one returns with
    // nothing committed.
    std::vector<StagedFileWriter*> finished;
    for (const std::unique_ptr<StagedFileWriter>& writer : writers) {
        const WriteResult done = writer->Finish();
        if (!done.Ok()) return Fail(done.error);
        finished.push_back(writer.get());
    }
    const WriteResult committed = CommitFileWriters(finished);
    if (!committed.Ok()) return Fail(committed.error);
    return true;
}

}  // namespace qv
