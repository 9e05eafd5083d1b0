/*
 * Paints the analyser's plot: two voltage strips one above the other, a shared time axis, the
 * cursors and their readout. DrawAnalyserPlot clears the surface and, if there is nothing to plot,
 * leaves only a message. Otherwise it draws the time axis first, so that traces and cursors lie
 * over its grid lines. Each strip fixes its own mapping from volts to rows, and the zoom decides
 * whether the trace comes from the min/max summary, a column at a time, or from single samples
 * joined by lines. One PlotLayout and one view window place the parts, which keeps them aligned.
 */
#include "analyser/PlotDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analyser/AnalysedLog.h"
#include "analyser/PlotText.h"
#include "analyser/MinMaxSummary.h"
#include "platform/Translation.h"

namespace qv {

const char kAnalyserOpenHint[] = "Open a Quarvix log with File > Open, or drop one here.";

namespace {

const Rgb kFrameColour{128, 128, 128};
const Rgb kGridColour{70, 70, 70};
const Rgb kTextColour{220, 220, 220};
constexpr double kMarkSamplesFrom = 6.0;  // pixels per sample from which samples get a mark

FontSpec TextFont() { return FontSpec{"Arial", 9, false}; }

// Maps volts of one channel to rows of its strip.
struct Strip {
    int top = 0;
    int height = 1;
    double lowVolts = -1;
    double highVolts = 1;

    int Row(double volts) const {
        // Rows grow downwards, so highVolts lands on top and lowVolts on top + height. With top
        // 20, height 200 and a range of -1 to 1 V, 0 V gives row 120. Values outside the range are
        // held at the strip's edge.
        const double y = top + height - (volts - lowVolts) / (highVolts - lowVolts) * height;
        return static_cast<int>(std::lround(std::clamp(y, static_cast<double>(top), static_cast<double>(top + height))));
    }
};

Strip MakeStrip(const PlotLayout& layout, const AnalysedLog& log, int channel) {
    Strip strip;
    strip.top = layout.StripTop(channel);
    strip.height = std::max(layout.StripHeight(), 1);
    double lo = log.ValueVolts(channel, log.RangeLow(channel));
    double hi = log.ValueVolts(channel, log.RangeHigh(channel));
    // Row divides by hi - lo, so the range has to be positive; the negated test also catches a
    // NaN.
    if (!(hi > lo)) {  // "GND": every sample is 0 V
        lo = -1;
        hi = 1;
    }
    strip.lowVolts = lo;
    strip.highVolts = hi;
    return strip;
}

void DrawColumns(DrawSurface& s, const AnalyserScene& scene, const Strip& strip, int channel, int left) {
    const AnalysedLog& log = *scene.log;
    const MinMaxSummary& summary = *scene.summary[channel];
    const ViewWindow& w = scene.window;
    const std::size_t n = log.Count();
    for (int x = 0; x < w.Width(); ++x) {
        const SampleRange pairs = ColumnPairs(w, x, n);
        // An empty range means the log has ended, and every column further right would be empty
        // too.
        if (pairs.Count() == 0) break;
        // Exactly the pairs of this column, never stretched towards its
        // neighbours: a band widened by the previous column's extremes turns
        // a dense signal's envelope into a false slow pattern.
        const MinMax m = summary.Range(pairs.begin, pairs.end);
        const int top = strip.Row(log.ValueVolts(channel, m.maximum));
        const int bottom = strip.Row(log.ValueVolts(channel, m.minimum));
        // One row further, so that a column whose extremes share a row still has a line of some
        // length.
        s.DrawLine(left + x, top, left + x, bottom + 1);
    }
}

void DrawSamples(DrawSurface& s, const AnalyserScene& scene, const Strip& strip, int channel, int left) {
    const AnalysedLog& log = *scene.log;
    const ViewWindow& w = scene.window;
    const std::size_t begin = w.VisibleBegin();
    const std::size_t end = w.VisibleEnd();
    // The inverse of samples per pixel is the spacing in pixels: 0.1 gives 10 pixels and marks,
    // 0.25 gives 4 and none.
    const bool mark = 1.0 / w.SamplesPerPixel() >= kMarkSamplesFrom;
    const int right = left + w.Width();
    int px = 0, py = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const int x = left + static_cast<int>(std::lround(w.PixelOf(static_cast<double>(i))));
        const int y = strip.Row(log.Volts(channel, i));
        if (i > begin) {
            // Clipped to the plot by hand: the surface has no clipping.
            const int x1 = std::max(px, left), x2 = std::min(x, right);
            if (x2 > x1) {
                // The rows at the clipped ends are interpolated, so the line keeps its slope at
                // the plot's edge. With left 50, a segment from (40, 100) to (60, 120) has t1 =
                // 0.5 and starts at (50, 110).
                const double t1 = (x == px) ? 0 : double(x1 - px) / (x - px);
                const double t2 = (x == px) ? 1 : double(x2 - px) / (x - px);
                s.DrawLine(x1, static_cast<int>(std::lround(py + t1 * (y - py))), x2,
                           static_cast<int>(std::lround(py + t2 * (y - py))));
            }
        }
        if (mark && x >= left && x <= right) s.DrawRectangle(x - 2, y - 2, 5, 5);
        // The unclipped point is kept, as the next segment's slope is worked out from it.
        px = x;
        py = y;
    }
}

void DrawTimeAxis(DrawSurface& s, const AnalyserScene& scene, const PlotLayout& layout) {
    const AnalysedLog& log = *scene.log;
    const ViewWindow& w = scene.window;
    const int left = layout.PlotLeft();
    const int top = layout.StripTop(0);
    const int bottom = layout.StripTop(1) + layout.StripHeight();
    const double t0 = w.First() * log.SampleInterval();
    const double t1 = w.SampleAt(w.Width()) * log.SampleInterval();
    // About one tick per 70 pixels, so 700 pixels ask for 10, and no fewer than 2 on a narrow
    // plot.
    const int target = std::max(2, w.Width() / 70);
    s.SetFont(TextFont());
    s.SetTextColour(kTextColour);
    for (const AxisTick& tick : AxisTicks(t0, t1, target)) {
        // Ticks are in seconds; dividing by the sample interval turns them back into the sample
        // position that PixelOf takes.
        const int x = left + static_cast<int>(std::lround(w.PixelOf(tick.value / log.SampleInterval())));
        if (x < left || x > left + w.Width()) continue;
        s.SetPen(kGridColour, 1, PenStyle::Dotted);
        for (int c = 0; c < 2; ++c) s.DrawLine(x, layout.StripTop(c), x, layout.StripTop(c) + layout.StripHeight());
        s.SetPen(kFrameColour, 1, PenStyle::Solid);
        s.DrawLine(x, bottom, x, bottom + 5);
        s.DrawText(tick.label, x - 3 * static_cast<int>(tick.label.size()), bottom + 7);
    }
    (void)top;
    // The axis's name in the user's language, kept inside the plot's right edge.
    const std::string axis = Translate("time (s)");
    s.DrawText(axis, left + w.Width() - std::max(50, s.TextWidth(axis) + 5), bottom + 22);
}

void DrawStrip(DrawSurface& s, const AnalyserScene& scene, const PlotLayout& layout, int channel) {
    const AnalysedLog& log = *scene.log;
    const Strip strip = MakeStrip(layout, log, channel);
    const int left = layout.PlotLeft();
    const int width = layout.PlotWidth();
    s.SetFont(TextFont());
    s.SetTextColour(kTextColour);
    for (const AxisTick& tick : AxisTicks(strip.lowVolts, strip.highVolts, std::max(2, strip.height / 40))) {
        const int y = strip.Row(tick.value);
        s.SetPen(kGridColour, 1, PenStyle::Dotted);
        s.DrawLine(left, y, left + width, y);
        // The label's width is estimated at 7 pixels a character so that it ends left of the plot:
        // 5 characters start 43 pixels before the edge.
        s.DrawText(tick.label, left - 8 - 7 * static_cast<int>(tick.label.size()), y - 7);
    }
    const Rgb colour = channel == 0 ? log.Settings().ch1Colour : log.Settings().ch2Colour;
    s.SetTextColour(colour);
    s.DrawText(channel == 0 ? "CH1 (V)" : "CH2 (V)", 6, strip.top);
    s.SetPen(kFrameColour, 1, PenStyle::Solid);
    s.DrawRectangle(left, strip.top, width + 1, strip.height + 1);
    s.SetPen(colour, 1, PenStyle::Solid);
    // Below one sample a pixel there are few enough samples on screen to read one by one; from
    // there on the summary keeps the work tied to the plot's width, not to the number of samples
    // shown.
    if (scene.window.SamplesPerPixel() >= 1.0)
        DrawColumns(s, scene, strip, channel, left);
    else
        DrawSamples(s, scene, strip, channel, left);
}

void DrawCursors(DrawSurface& s, const AnalyserScene& scene, const PlotLayout& layout) {
    const AnalysedLog& log = *scene.log;
    const Rgb colour = log.Settings().cursorXColour;
    const std::optional<std::size_t>* both[2] = {&scene.cursors.x1, &scene.cursors.x2};
    s.SetFont(TextFont());
    for (int k = 0; k < 2; ++k) {
        const std::optional<std::size_t>& at = *both[k];
        if (!at || *at >= log.Count()) continue;
        const double column = scene.window.PixelOf(static_cast<double>(*at));
        // Only the line is skipped for a cursor scrolled out of view; the readout below is made
        // from the log and the cursors without regard to the window.
        if (column < 0 || column > scene.window.Width()) continue;
        const int x = layout.PlotLeft() + static_cast<int>(std::lround(column));
        s.SetPen(colour, 1, k == 0 ? PenStyle::Solid : PenStyle::Dotted);
        s.DrawLine(x, layout.StripTop(0), x, layout.StripTop(1) + layout.StripHeight());
        s.SetTextColour(colour);
        s.DrawText(k == 0 ? "X1" : "X2", x + 3, layout.StripTop(0) + 2);
    }
    s.SetTextColour(kTextColour);
    int y = 4;
    for (const std::string& line : CursorReadoutLines(log, scene.cursors)) {
        s.DrawText(line, 8, y);
        y += 16;
    }
}

}  // namespace

// Goes through the same MakeStrip and Row as the drawing, so the row agrees with the trace. The
// value is a screen value, not volts.
int PlotRow(const PlotLayout& layout, const AnalysedLog& log, int channel, int value) {
    return MakeStrip(layout, log, channel).Row(log.ValueVolts(channel, value));
}

SampleRange ColumnPairs(const ViewWindow& w, int x, std::size_t count) {
    // The columns tile the log: each starts where the one before it ends.
    const std::size_t begin = static_cast<std::size_t>(std::max(0.0, std::floor(w.SampleAt(x))));
    // The empty range at count is what ends the loop in DrawColumns. The check also ensures begin
    // + 1 <= count, which the clamp below needs.
    if (begin >= count) return {count, count};
    // Positions 10.4 and 13.1 give [10, 13). When both floor to 10, the clamp still gives [10,
    // 11), so a column inside the log holds at least one pair.
    const std::size_t end = static_cast<std::size_t>(std::max(0.0, std::floor(w.SampleAt(x + 1))));
    return {begin, std::clamp(end, begin + 1, count)};
}

int PlotLayout::PlotWidth() const { return std::max(width - kLeft - kRight, 1); }

// Two strips share what the margins and the gap leave; the floor of 1 keeps the height positive in
// a window smaller than those.
int PlotLayout::StripHeight() const { return std::max((height - kTop - kBottom - kGap) / 2, 1); }

int PlotLayout::StripTop(int channel) const { return kTop + (channel == 0 ? 0 : StripHeight() + kGap); }

void DrawAnalyserPlot(DrawSurface& s, const AnalyserScene& scene) {
    s.Clear();
    if (!scene.log || scene.log->Empty() || !scene.summary[0] || !scene.summary[1]) {
        s.SetFont(TextFont());
        s.SetTextColour(kTextColour);
        // A log without samples gets its own message; a missing log or a missing summary gets the
        // hint.
        s.DrawText(scene.log && scene.log->Empty() ? "The log holds no samples." : kAnalyserOpenHint, 20,
                   scene.height / 2 - 8);
        return;
    }
    PlotLayout layout;
    layout.width = scene.width;
    layout.height = scene.height;
    DrawTimeAxis(s, scene, layout);
    DrawStrip(s, scene, layout, 0);
    DrawStrip(s, scene, layout, 1);
    DrawCursors(s, scene, layout);
}

}  // namespace qv
