/*
 * Turns two optional sample indices into a half-open range, into the values read at them and into
 * readout text. ReadCursors lets SelectedRange decide whether both cursors are usable, and
 * CursorReadoutLines takes the differences from ReadCursors. Nothing is kept between calls, so a
 * cursor left over from a longer log is caught by the check against the count.
 */
#include "analyser/CursorPair.h"

#include <algorithm>
#include <cmath>

#include "analyser/AnalysedLog.h"
#include "analyser/PlotText.h"

namespace qv {

std::optional<SampleRange> SelectedRange(const CursorPair& cursors, std::size_t count) {
    if (!cursors.x1 || !cursors.x2 || *cursors.x1 >= count || *cursors.x2 >= count) return std::nullopt;
    // The cursors may stand in either order: X1 at 70 and X2 at 20 give [20, 71), and both on
    // sample 5 give [5, 6).
    const auto [lo, hi] = std::minmax(*cursors.x1, *cursors.x2);
    return SampleRange{lo, hi + 1};
}

std::optional<CursorReading> ReadCursors(const AnalysedLog& log, const CursorPair& cursors) {
    if (!SelectedRange(cursors, log.Count())) return std::nullopt;
    const std::size_t at[2] = {*cursors.x1, *cursors.x2};
    CursorReading r;
    for (int k = 0; k < 2; ++k) {
        r.time[k] = static_cast<double>(at[k]) * log.SampleInterval();
        for (int c = 0; c < 2; ++c) r.volts[c][k] = log.Volts(c, at[k]);
    }
    // Signed, unlike the range: negative when X2 stands before X1.
    r.deltaTime = r.time[1] - r.time[0];
    for (int c = 0; c < 2; ++c) r.deltaVolts[c] = r.volts[c][1] - r.volts[c][0];
    return r;
}

std::vector<std::string> CursorReadoutLines(const AnalysedLog& log, const CursorPair& cursors) {
    std::vector<std::string> lines;
    std::string positions;
    const std::optional<std::size_t>* both[2] = {&cursors.x1, &cursors.x2};
    for (int k = 0; k < 2; ++k) {
        const std::optional<std::size_t>& x = *both[k];
        // Each cursor is tested by itself, so one alone still gets its reading.
        if (!x || *x >= log.Count()) continue;
        if (!positions.empty()) positions += "    ";
        positions += (k == 0 ? "X1 " : "X2 ") + PositionText(static_cast<double>(*x) * log.SampleInterval()) +
                     "  CH1 " + VoltageText(log.Volts(0, *x)) + "  CH2 " + VoltageText(log.Volts(1, *x));
    }
    if (!positions.empty()) lines.push_back(positions);
    if (const std::optional<CursorReading> r = ReadCursors(log, cursors)) {
        // The absolute value keeps the frequency positive for swapped cursors; with both on one
        // sample the quotient is infinite and shows as "---".
        lines.push_back("dt " + DurationText(r->deltaTime) + " (1/dt " + FrequencyText(1.0 / std::fabs(r->deltaTime)) +
                        ")    CH1 dV " + VoltageText(r->deltaVolts[0]) + "    CH2 dV " +
                        VoltageText(r->deltaVolts[1]));
    }
    return lines;
}

}  // namespace qv
