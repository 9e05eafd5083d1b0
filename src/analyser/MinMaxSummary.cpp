/*
 * Builds a pyramid of block extremes over an array of samples and answers range queries from it.
 * The constructor fills the levels finest first; Range starts Scan at the coarsest one, and Scan
 * works down towards the samples. The array is only pointed to, so its values must not change
 * after construction, or the stored blocks and the samples read directly would disagree.
 */
#include "analyser/MinMaxSummary.h"

#include <algorithm>

namespace qv {

namespace {

constexpr std::size_t kFinestBlock = 16;
constexpr std::size_t kLevelFactor = 4;

}  // namespace

// For example, 1000 samples give 62 blocks of 16, 15 of 64 and 3 of 256; the next size, 1024, ends
// the loop. Fewer than 16 samples give no level, and queries then read the samples alone.
MinMaxSummary::MinMaxSummary(const int* data, std::size_t count) : m_data(data), m_count(count) {
    // Level 0 from the samples, every further level from the one below.
    for (std::size_t size = kFinestBlock; size <= count; size *= kLevelFactor) {
        Level level;
        level.blockSize = size;
        const std::size_t blocks = count / size;
        level.minimum.resize(blocks);
        level.maximum.resize(blocks);
        if (m_levels.empty()) {
            for (std::size_t b = 0; b < blocks; ++b) {
                const int* p = data + b * size;
                int lo = p[0], hi = p[0];
                for (std::size_t k = 1; k < size; ++k) {
                    lo = std::min(lo, p[k]);
                    hi = std::max(hi, p[k]);
                }
                level.minimum[b] = lo;
                level.maximum[b] = hi;
            }
        } else {
            const Level& below = m_levels.back();
            for (std::size_t b = 0; b < blocks; ++b) {
                const std::size_t first = b * kLevelFactor;
                int lo = below.minimum[first], hi = below.maximum[first];
                for (std::size_t k = 1; k < kLevelFactor; ++k) {
                    lo = std::min(lo, below.minimum[first + k]);
                    hi = std::max(hi, below.maximum[first + k]);
                }
                level.minimum[b] = lo;
                level.maximum[b] = hi;
            }
        }
        m_levels.push_back(std::move(level));
    }
}

MinMax MinMaxSummary::Range(std::size_t begin, std::size_t end) const {
    end = std::min(end, m_count);
    if (begin >= end) return {};
    // Starts from a real sample: starting from zeros would give a minimum of 0 for a run of
    // positive values.
    MinMax out{m_data[begin], m_data[begin]};
    Scan(begin, end, static_cast<int>(m_levels.size()) - 1, out);
    return out;
}

// Whole blocks of the given level inside [begin, end), the ends one level
// finer; below level 0 the samples themselves.
void MinMaxSummary::Scan(std::size_t begin, std::size_t end, int level, MinMax& out) const {
    for (; level >= 0; --level) {
        const Level& l = m_levels[static_cast<std::size_t>(level)];
        // Rounded up at the start and down at the end, so only blocks wholly inside count. [10,
        // 100) at size 16 uses blocks 1 to 5, samples 16 to 95, and leaves [10, 16) and [96, 100)
        // to the finer scans.
        const std::size_t first = (begin + l.blockSize - 1) / l.blockSize;
        const std::size_t last = std::min(end / l.blockSize, l.minimum.size());
        if (first >= last) continue;
        for (std::size_t b = first; b < last; ++b) {
            out.minimum = std::min(out.minimum, l.minimum[b]);
            out.maximum = std::max(out.maximum, l.maximum[b]);
        }
        Scan(begin, first * l.blockSize, level - 1, out);
        Scan(last * l.blockSize, end, level - 1, out);
        return;
    }
    for (std::size_t i = begin; i < end; ++i) {
        out.minimum = std::min(out.minimum, m_data[i]);
        out.maximum = std::max(out.maximum, m_data[i]);
    }
}

}  // namespace qv
