#pragma once
// The smallest and largest value of any run of samples, fast enough to ask
// once per pixel column of a view showing an hour-long log. Built once per
// channel: levels of blocks of 64, 256, 1024, ... samples, each holding its
// block's minimum and maximum (about a twelfth of a byte a sample, so that
// with the log's own two bytes a pair the whole stays well below one and a
// half times the body). A query takes whole blocks of the coarsest level
// that fits, goes down a level only for the two ends and reads the samples
// themselves for what lies outside every whole block of the finest level:
// the run's exact extremes, whatever its length and wherever it starts, in a
// few dozen steps and at most two finest blocks of samples. Toolkit-free.
#include <cstddef>
#include <functional>
#include <vector>

namespace qv {

struct MinMax {
    int minimum = 0;
    int maximum = 0;
};

class MinMaxSummary {
public:
    // Fills out with samples [begin, begin + n), all inside 0..Count().
    using SampleReader = std::function<void(std::size_t begin, std::size_t n, int* out)>;
    static constexpr std::size_t kFinestBlock = 64;

    MinMaxSummary() = default;
    // data must outlive the summary (it reads the samples at the ends).
    MinMaxSummary(const int* data, std::size_t count);
    // Built piece by piece: Append the samples in order, in pieces of a
    // multiple of kFinestBlock (the last may be shorter), then Finish. The
    // reader gives the samples at the ends of a query and must stay valid
    // as long as the summary. Throws std::bad_alloc when the levels cannot
    // be allocated.
    MinMaxSummary(std::size_t count, SampleReader reader);
    void Append(const int* values, std::size_t n);
    void Finish();

    std::size_t Count() const { return m_count; }
    // Extremes of samples [begin, end); begin < end <= Count().
    MinMax Range(std::size_t begin, std::size_t end) const;

private:
    struct Level {
        std::size_t blockSize = 0;
        std::vector<int> minimum;  // one per whole block
        std::vector<int> maximum;
    };
    void Scan(std::size_t begin, std::size_t end, int level, MinMax& out) const;
    void ScanSamples(std::size_t begin, std::size_t end, MinMax& out) const;

    SampleReader m_reader;
    std::size_t m_count = 0;
    std::size_t m_appended = 0;
    std::vector<Level> m_levels;  // finest first
};

}  // namespace qv
