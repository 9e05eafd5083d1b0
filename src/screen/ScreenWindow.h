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

// A trace of screenPairs sample pairs across the ten divisions (500 / step
// where a pair takes whole pixels; 625 at "250 ms/div"): the k-th pair sits
// at x = 10 + k * 500 / screenPairs, truncated.
inline int TraceX(int k, int screenPairs) {
    return screenPairs > 0 ? kTraceLeft + static_cast<int>(static_cast<long long>(k) * 500 / screenPairs)
                           : kTraceLeft;
}
// Intervals of one trace: the last one is the first whose end passes 508.
inline int ScreenIntervals(int screenPairs) {
    return screenPairs > 0 ? static_cast<int>(498LL * screenPairs / 500) + 1 : 0;
}
inline int IntervalCount(int step) { return step > 0 ? ScreenIntervals(500 / step) : 0; }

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
// screenPairs is the log's pairs across the screen (ScreenPairs).
ScreenWindow PlaybackWindow(int logSampleCount, int screenPairs, int hOffset, int hOffsetFine);

}  // namespace qv
