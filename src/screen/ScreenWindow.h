#pragma once
// Which samples the screen shows and where that window sits on the overview
// bar: base and count in overview units (0..500), start the first sample.

namespace qv {

struct ScreenWindow {
    int base = 0;
    int count = 100;
    int start = 2;
    // Playback only: the page offset that keeps the window inside the log.
    int hOffsetFine = 0;
    // Playback only: how many log elements from start may be read.
    int available = 0;
};

// Traces span x 10..510; the k-th sample drawn sits at x = 10 + k * step.
constexpr int kTraceLeft = 10;

// Intervals of one trace: the last one is the first whose end passes 508.
inline int IntervalCount(int step) { return step > 0 ? 498 / step + 1 : 0; }

// Live data: samples 0 and 1 of an acquisition are never shown.
ScreenWindow NormalWindow(int step, int hOffset);

// A loaded log of logSampleCount pairs. hOffset (the POS marker, in bar
// units) picks a page: its travel from 0 to 500 - count spans every start
// from the log's first sample to its last full screen; hOffsetFine (log
// samples) pages from there. The window is kept inside the log, and a log
// shorter than one screen is drawn from its first sample. The returned base
// is where the window really is (the bar follows paging) and hOffsetFine
// is counted from that base's page, so (base, hOffsetFine) gives the same
// window again.
ScreenWindow PlaybackWindow(int logSampleCount, int step, int hOffset, int hOffsetFine);

}  // namespace qv
