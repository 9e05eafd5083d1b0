#pragma once
// The smallest and largest value of any run of samples, fast enough to ask
// once per pixel column of a view showing an hour-long log. Built once per
// channel: levels of blocks of 16, 64, 256, ... samples, each holding its
// block's minimum and maximum (about a sixth of the samples' own memory). A
// query takes whole blocks of the coarsest level that fits and goes down a
// level only for the two ends, so it costs a few dozen steps whatever the
// length of the run. Toolkit-free.
#include <cstddef>
#include <vector>

namespace qv {

struct MinMax {
    int minimum = 0;
    int maximum = 0;
};

class MinMaxSummary {
public:
    MinMaxSummary() = default;
    // data must outlive the summary (it reads the samples at the ends).
    MinMaxSummary(const int* data, std::size_t count);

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

    const int* m_data = nullptr;
    std::size_t m_count = 0;
    std::vector<Level> m_levels;  // finest first
};

}  // namespace qv
