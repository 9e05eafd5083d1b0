// Keyboard and wheel moves of the playback window, through the window rule
// the renderer applies: every move lands inside the log, both ends are
// reached, and a move from an end goes back at once.
#include <gtest/gtest.h>

#include "screen/PlaybackNavigation.h"
#include "screen/ScreenMouse.h"
#include "screen/ScreenWindow.h"

namespace {

using qv::PlaybackMove;

// The state after a render: as FrameScreen stores it back.
struct Nav {
    int n, step;
    int hOffset = 0, fine = 0;
    int Move(PlaybackMove m) {
        qv::ApplyPlaybackMove(m, step, hOffset, fine);
        const qv::ScreenWindow w = qv::PlaybackWindow(n, step, hOffset, fine);
        hOffset = w.base;
        fine = w.hOffsetFine;
        return w.start;
    }
};

TEST(PlaybackNavigation, MovesReachBothEndsAndComeBack) {
    for (const int step : {2, 5}) {
        const int n = 14250;
        const int last = n - (500 / step + 1);
        Nav nav{n, step};
        EXPECT_EQ(nav.Move(PlaybackMove::PageForward), qv::PageStep(step)) << step;
        EXPECT_EQ(nav.Move(PlaybackMove::ScreenForward), qv::PageStep(step) + 500 / step) << step;
        EXPECT_EQ(nav.Move(PlaybackMove::ScreenBack), qv::PageStep(step)) << step;
        EXPECT_EQ(nav.Move(PlaybackMove::PageBack), 0) << step;
        EXPECT_EQ(nav.Move(PlaybackMove::PageBack), 0) << "nothing before the start";
        EXPECT_EQ(nav.Move(PlaybackMove::ToEnd), last) << step;
        EXPECT_EQ(nav.Move(PlaybackMove::PageForward), last) << "nothing after the end";
        EXPECT_EQ(nav.Move(PlaybackMove::PageBack), last - qv::PageStep(step)) << step;
        EXPECT_EQ(nav.Move(PlaybackMove::ToStart), 0) << step;
        EXPECT_EQ(nav.hOffset, 0);
        // Page by page to the end, the POS position never going back.
        int previous = 0, start = 0;
        for (int i = 0; i < n / qv::PageStep(step) + 2; ++i) {
            start = nav.Move(PlaybackMove::PageForward);
            EXPECT_GE(nav.hOffset, previous);
            previous = nav.hOffset;
        }
        EXPECT_EQ(start, last);
        EXPECT_EQ(nav.hOffset, 500 - qv::PlaybackWindow(n, step, 0, 0).count) << "the bar at its end";
    }
}

// A log of a screen or less has nowhere to go; far-off offsets do not overflow.
TEST(PlaybackNavigation, ShortLogsAndExtremeOffsetsStayPut) {
    Nav tiny{100, 2};
    for (PlaybackMove m : {PlaybackMove::ToEnd, PlaybackMove::PageForward, PlaybackMove::ScreenBack})
        EXPECT_EQ(tiny.Move(m), 0);
    int hOffset = 0, fine = INT32_MAX - 3;
    qv::ApplyPlaybackMove(PlaybackMove::ScreenForward, 2, hOffset, fine);
    EXPECT_EQ(fine, INT32_MAX);
    fine = INT32_MIN + 3;
    qv::ApplyPlaybackMove(PlaybackMove::ScreenBack, 2, hOffset, fine);
    EXPECT_EQ(fine, INT32_MIN);
}

// Dragging POS across its whole travel spans every start from the first to
// the last, in order.
TEST(PlaybackWindow, PosTravelSpansTheWholeLog) {
    const int n = 14250, step = 2;
    const qv::ScreenWindow first = qv::PlaybackWindow(n, step, 0, 0);
    const int travel = 500 - first.count;
    int previous = -1;
    for (int pos = -5; pos <= travel + 5; ++pos) {
        const qv::ScreenWindow w = qv::PlaybackWindow(n, step, pos, 0);
        EXPECT_GE(w.start, previous);
        previous = w.start;
        if (pos <= 0) {
            EXPECT_EQ(w.start, 0);
        }
        if (pos >= travel) {
            EXPECT_EQ(w.start, n - 251);
        }
        // The returned position gives the same window again.
        EXPECT_EQ(qv::PlaybackWindow(n, step, w.base, w.hOffsetFine).start, w.start) << pos;
    }
}

}  // namespace
