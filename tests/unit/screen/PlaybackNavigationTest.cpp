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
    int n, pairs;  // log pairs, pairs across the screen
    int hOffset = 0, fine = 0;
    int Move(PlaybackMove m) {
        qv::ApplyPlaybackMove(m, pairs, hOffset, fine);
        const qv::ScreenWindow w = qv::PlaybackWindow(n, pairs, hOffset, fine);
        hOffset = w.base;
        fine = w.hOffsetFine;
        return w.start;
    }
};

TEST(PlaybackNavigation, MovesReachBothEndsAndComeBack) {
    // 2 and 5 pixels a pair, and the 625 pairs of "250 ms/div".
    for (const int pairs : {250, 100, 625}) {
        const int n = 14250;
        const int last = n - (pairs + 1);
        Nav nav{n, pairs};
        EXPECT_EQ(nav.Move(PlaybackMove::PageForward), qv::PageStep(pairs)) << pairs;
        EXPECT_EQ(nav.Move(PlaybackMove::ScreenForward), qv::PageStep(pairs) + pairs) << pairs;
        EXPECT_EQ(nav.Move(PlaybackMove::ScreenBack), qv::PageStep(pairs)) << pairs;
        EXPECT_EQ(nav.Move(PlaybackMove::PageBack), 0) << pairs;
        EXPECT_EQ(nav.Move(PlaybackMove::PageBack), 0) << "nothing before the start";
        EXPECT_EQ(nav.Move(PlaybackMove::ToEnd), last) << pairs;
        EXPECT_EQ(nav.Move(PlaybackMove::PageForward), last) << "nothing after the end";
        EXPECT_EQ(nav.Move(PlaybackMove::PageBack), last - qv::PageStep(pairs)) << pairs;
        EXPECT_EQ(nav.Move(PlaybackMove::ToStart), 0) << pairs;
        EXPECT_EQ(nav.hOffset, 0);
        // Page by page to the end, the POS position never going back.
        int previous = 0, start = 0;
        for (int i = 0; i < n / qv::PageStep(pairs) + 2; ++i) {
            start = nav.Move(PlaybackMove::PageForward);
            EXPECT_GE(nav.hOffset, previous);
            previous = nav.hOffset;
        }
        EXPECT_EQ(start, last);
        EXPECT_EQ(nav.hOffset, 500 - qv::PlaybackWindow(n, pairs, 0, 0).count) << "the bar at its end";
    }
}

// A log of a screen or less has nowhere to go; far-off offsets do not overflow.
TEST(PlaybackNavigation, ShortLogsAndExtremeOffsetsStayPut) {
    Nav tiny{100, 250};
    for (PlaybackMove m : {PlaybackMove::ToEnd, PlaybackMove::PageForward, PlaybackMove::ScreenBack})
        EXPECT_EQ(tiny.Move(m), 0);
    int hOffset = 0, fine = INT32_MAX - 3;
    qv::ApplyPlaybackMove(PlaybackMove::ScreenForward, 250, hOffset, fine);
    EXPECT_EQ(fine, INT32_MAX);
    fine = INT32_MIN + 3;
    qv::ApplyPlaybackMove(PlaybackMove::ScreenBack, 250, hOffset, fine);
    EXPECT_EQ(fine, INT32_MIN);
}

// Dragging POS across its whole travel spans every start from the first to
// the last, in order.
TEST(PlaybackWindow, PosTravelSpansTheWholeLog) {
    const int n = 14250, pairs = 250;
    const qv::ScreenWindow first = qv::PlaybackWindow(n, pairs, 0, 0);
    const int travel = 500 - first.count;
    int previous = -1;
    for (int pos = -5; pos <= travel + 5; ++pos) {
        const qv::ScreenWindow w = qv::PlaybackWindow(n, pairs, pos, 0);
        EXPECT_GE(w.start, previous);
        previous = w.start;
        if (pos <= 0) {
            EXPECT_EQ(w.start, 0);
        }
        if (pos >= travel) {
            EXPECT_EQ(w.start, n - 251);
        }
        // The returned position gives the same window again.
        EXPECT_EQ(qv::PlaybackWindow(n, pairs, w.base, w.hOffsetFine).start, w.start) << pos;
    }
}

}  // namespace
