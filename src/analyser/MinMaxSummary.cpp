/*
 * Builds levels of block extremes over a channel's samples and answers range queries from them.
 * Append fills the finest level from samples given in order, Finish derives each coarser level
 * from the one below, and only after both does Range give true extremes. A query starts at the
 * coarsest level and recurses to finer ones for its two ends, calling the reader where no whole
 * block fits. The samples themselves are not kept here.
 */
#include "analyser/MinMaxSummary.h"

#include <algorithm>

namespace qv {

namespace {

constexpr std::size_t kLevelFactor = 4;

}  // namespace

MinMaxSummary::MinMaxSummary(const int* data, std::size_t count)
    : MinMaxSummary(count, [data](std::size_t begin, std::size_t n, int* out) {
          std::copy(data + begin, data + begin + n, out);
      }) {
    if (count > 0) Append(data, count);
    Finish();
}

MinMaxSummary::MinMaxSummary(std::size_t count, SampleReader reader) : m_reader(std::move(reader)), m_count(count) {
    // Only whole blocks get an entry: 1000 samples give 15 blocks of 64 and 3 of 256, and the last
    // 40 samples are left to the reader. Fewer than 64 samples give no level at all.
    for (std::size_t size = kFinestBlock; size <= count; size *= kLevelFactor) {
        Level level;
        level.blockSize = size;
        level.minimum.resize(count / size);
        level.maximum.resize(count / size);
        m_levels.push_back(std::move(level));
        if (size > count / kLevelFactor) break;  // the next size would overflow or exceed count
    }
}

void MinMaxSummary::Append(const int* values, std::size_t n) {
    n = std::min(n, m_count - m_appended);
    if (m_levels.empty()) {
        m_appended += n;
        return;
    }
    Level& finest = m_levels.front();
    // Holds only if the earlier pieces were multiples of the finest block; otherwise the values
    // would be filed under the wrong block.
    std::size_t b = m_appended / kFinestBlock;
    for (std::size_t k = 0; k + kFinestBlock <= n && b < finest.minimum.size(); k += kFinestBlock, ++b) {
        const int* p = values + k;
        int lo = p[0], hi = p[0];
        for (std::size_t j = 1; j < kFinestBlock; ++j) {
            lo = std::min(lo, p[j]);
            hi = std::max(hi, p[j]);
        }
        finest.minimum[b] = lo;
        finest.maximum[b] = hi;
    }
    m_appended += n;
}

void MinMaxSummary::Finish() {
    // Every further level from the one below.
    for (std::size_t l = 1; l < m_levels.size(); ++l) {
        const Level& below = m_levels[l - 1];
        Level& level = m_levels[l];
        for (std::size_t b = 0; b < level.minimum.size(); ++b) {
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
}

MinMax MinMaxSummary::Range(std::size_t begin, std::size_t end) const {
    end = std::min(end, m_count);
    if (begin >= end) return {};
    int first = 0;
    m_reader(begin, 1, &first);
    // Seeded with a real sample, since a start from 0 would put a false 0 into a range of purely
    // positive or negative values.
    MinMax out{first, first};
    Scan(begin, end, static_cast<int>(m_levels.size()) - 1, out);
    return out;
}

// Whole blocks of the given level inside [begin, end), the ends one level
// finer; below level 0 the samples themselves.
void MinMaxSummary::Scan(std::size_t begin, std::size_t end, int level, MinMax& out) const {
    for (; level >= 0; --level) {
        const Level& l = m_levels[static_cast<std::size_t>(level)];
        // The begin is rounded up and the end down to whole blocks. For [100, 700) and blocks of
        // 256, first is 1 and last is 2: one block is taken whole, and [100, 256) and [512, 700)
        // go a level finer.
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
    ScanSamples(begin, end, out);
}

void MinMaxSummary::ScanSamples(std::size_t begin, std::size_t end, MinMax& out) const {
    int values[kFinestBlock];
    while (begin < end) {
        const std::size_t n = std::min(end - begin, kFinestBlock);
        m_reader(begin, n, values);
        for (std::size_t k = 0; k < n; ++k) {
            out.minimum = std::min(out.minimum, values[k]);
            out.maximum = std::max(out.maximum, values[k]);
        }
        begin += n;
    }
}

}  // namespace qv
