#pragma once
// A loaded log as playback holds it: the body's raw bytes, two a pair, and
// the conversion of each channel with the squeeze folded in, so memory stays
// at the size of the body and only what is drawn is converted. The body is
// read in one streaming pass that also takes the squeeze's statistics; the
// pass can be followed and cancelled from another thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "recording/LogBody.h"
#include "recording/LogReader.h"
#include "screen/PlaybackSamples.h"

namespace qv {

class LogPlayback : public PlaybackSamples {
public:
    LogPlayback() = default;
    // body holds 2 * pairs bytes; conversion is applied as given.
    LogPlayback(std::unique_ptr<std::uint8_t[]> body, std::size_t pairs, const LogConversion& conversion);

    int Count() const override;
    void Read(int start, int n, int* ch1, int* ch2) const override;
    std::size_t Pairs() const { return m_pairs; }

private:
    std::unique_ptr<std::uint8_t[]> m_body;
    std::size_t m_pairs = 0;
    LogConversion m_conversion;
};

// Follows a load from another thread: pairsRead grows as blocks arrive;
// setting cancel ends the load after the block under way.
struct LogLoadProgress {
    std::atomic<std::uint64_t> pairsRead{0};
    std::atomic<bool> cancel{false};
};

// Reads count pairs from the reader's position (the start of the body),
// with the log form of the squeeze decided from the statistics of the same
// pass. On anything but Ok, out is left empty. Cancelled when
// progress->cancel was set.
LogLoadResult LoadLogPlayback(LogReader& log, std::size_t count, const LogConversion& conversion,
                              LogLoadProgress* progress, LogPlayback& out);

}  // namespace qv
