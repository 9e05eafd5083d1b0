#pragma once
// The analyser's two time cursors, the range they select and what they
// read: the time at each, the time between them, and each channel's voltage
// at both and its difference. Toolkit-free.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class AnalysedLog;

struct CursorPair {
    std::optional<std::size_t> x1;  // sample indices
    std::optional<std::size_t> x2;
};

struct SampleRange {
    std::size_t begin = 0;  // [begin, end)
    std::size_t end = 0;
    std::size_t Count() const { return end - begin; }
    bool operator==(const SampleRange& o) const { return begin == o.begin && end == o.end; }
};

// From the earlier cursor to the later, both samples included; nothing
// unless both cursors are set inside a log of count samples.
std::optional<SampleRange> SelectedRange(const CursorPair& cursors, std::size_t count);

struct CursorReading {
    double time[2] = {0, 0};               // seconds at X1, X2
    double volts[2][2] = {{0, 0}, {0, 0}};  // [channel][cursor]
    double deltaTime = 0;                  // X2 - X1
    double deltaVolts[2] = {0, 0};         // per channel, at X2 minus at X1
};

// Both cursors set inside the log, or nothing.
std::optional<CursorReading> ReadCursors(const AnalysedLog& log, const CursorPair& cursors);

// The readout lines of the plot: each set cursor's time, then the
// differences when both are set.
std::vector<std::string> CursorReadoutLines(const AnalysedLog& log, const CursorPair& cursors);

}  // namespace qv
