#pragma once
// The analyser's picture, drawn through the drawing surface: the readout
// lines at the top, one strip per channel with its volts scale, the time
// axis in seconds below, the traces from the min/max summaries (one
// vertical stroke per pixel column while a column holds one sample or
// more, from the extremes of exactly the pairs it covers; the samples
// joined and marked once they stand apart), and the two cursors.
// Toolkit-free, so it is tested and timed without a display.
#include <string>

#include "analyser/CursorPair.h"
#include "analyser/ViewWindow.h"
#include "screen/DrawSurface.h"

namespace qv {

class AnalysedLog;
class MinMaxSummary;

// Where the parts of the picture lie for a picture of width x height.
struct PlotLayout {
    static constexpr int kLeft = 80;     // the volts labels
    static constexpr int kRight = 16;
    static constexpr int kTop = 40;      // two readout lines
    static constexpr int kBottom = 40;   // the time labels and the axis name
    static constexpr int kGap = 16;      // between the strips

    int width = 0;
    int height = 0;

    int PlotLeft() const { return kLeft; }
    int PlotWidth() const;
    int StripTop(int channel) const;
    int StripHeight() const;
    // The plot column of a picture x (may lie outside 0..PlotWidth()).
    double Column(int x) const { return x - kLeft; }
};

struct AnalyserScene {
    const AnalysedLog* log = nullptr;  // nothing loaded: a hint to open one
    const MinMaxSummary* summary[2] = {nullptr, nullptr};
    ViewWindow window;                 // its width is PlotWidth()
    CursorPair cursors;
    int width = 0;
    int height = 0;
};

void DrawAnalyserPlot(DrawSurface& s, const AnalyserScene& scene);

// The pairs whose extremes make plot column x while a column holds one pair
// or more (an empty range past the log's end).
SampleRange ColumnPairs(const ViewWindow& w, int x, std::size_t count);
// The picture row of a screen value of the channel in its strip.
int PlotRow(const PlotLayout& layout, const AnalysedLog& log, int channel, int value);

// The text shown while no log is loaded.
extern const char kAnalyserOpenHint[];

}  // namespace qv
