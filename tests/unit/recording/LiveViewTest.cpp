// The live view playback sets aside: kept when the first log shows, given
// back once when playback ends, and only its own part of the mouse state.
#include <gtest/gtest.h>

#include "recording/LiveView.h"

namespace {

qv::LiveView View(int timeBase) {
    qv::LiveView v;
    v.panel.timeBase = timeBase;
    v.savedSettings.timeBase = timeBase;
    v.recordTimeStep = timeBase * 100;
    return v;
}

// Steps of the window: a log shown ('E' with the view before it) or
// playback left ('L'), and the time base Leave gives back (-1: nothing).
struct Step {
    char what;
    int timeBase;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const Case kCases[] = {
    {"left without a log shown", {{'L', -1}}},
    {"one log, then live", {{'E', 17}, {'L', 17}, {'L', -1}}},
    {"a second log over the first keeps the live view", {{'E', 17}, {'E', 13}, {'L', 17}}},
    {"a log after the first playback ended keeps the new live view",
     {{'E', 17}, {'L', 17}, {'E', 9}, {'L', 9}}},
};

TEST(LiveViewKeeper, KeepsTheViewBeforeTheFirstLogUntilPlaybackEnds) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        qv::LiveViewKeeper keeper;
        for (const Step& s : c.steps) {
            if (s.what == 'E') {
                keeper.Enter(View(s.timeBase));
                EXPECT_TRUE(keeper.Holding());
                continue;
            }
            const std::optional<qv::LiveView> back = keeper.Leave();
            EXPECT_FALSE(keeper.Holding());
            if (s.timeBase < 0) {
                EXPECT_FALSE(back.has_value());
            } else {
                ASSERT_TRUE(back.has_value());
                EXPECT_EQ(back->panel.timeBase, s.timeBase);
                EXPECT_EQ(back->savedSettings.timeBase, s.timeBase);
                EXPECT_EQ(back->recordTimeStep, s.timeBase * 100);
            }
        }
    }
}

// Playback moves POS and its page offset; the live block's position and
// zoom come back, while cursors and zero lines moved in playback stay.
TEST(LiveViewKeeper, ScreenPositionComesBackCursorsAndZeroLinesStay) {
    qv::ScreenMouseState live;
    live.hOffset = 120;
    live.hOffsetFine = 3;
    live.zoom = 50;
    live.zoomOffset = 40;
    qv::LiveView kept;
    qv::KeepScreenPosition(live, kept);

    qv::ScreenMouseState playing = live;
    playing.hOffset = 0;
    playing.hOffsetFine = 900;
    playing.zoom = 0;
    playing.zoomOffset = 0;
    playing.cursorX1 = 222;
    playing.cursorY2 = 111;
    playing.channels[0].zeroY = 77;
    qv::RestoreScreenPosition(kept, playing);
    EXPECT_EQ(playing.hOffset, 120);
    EXPECT_EQ(playing.hOffsetFine, 3);
    EXPECT_EQ(playing.zoom, 50);
    EXPECT_EQ(playing.zoomOffset, 40);
    EXPECT_EQ(playing.cursorX1, 222);
    EXPECT_EQ(playing.cursorY2, 111);
    EXPECT_EQ(playing.channels[0].zeroY, 77);
}

}  // namespace
