// Persistence: what a block's trace covered is kept for N blocks (fading)
// or until cleared, is drawn beneath the live trace, and starts again at
// any change of the screen's settings.
#include <gtest/gtest.h>

#include <cmath>

#include "screen/Persistence.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv::test {
namespace {

// One block's trace: a line across at a row, stamped as a render would.
void Block(TracePersistence& p, int row, std::uint64_t key = 7) {
    p.Begin(key, true);
    DrawSurface& stamp = p.Stamp(0);
    stamp.SetPen(kCh1, 1, PenStyle::Solid);
    stamp.DrawLine(10, row, 510, row);
}

TEST(Persistence, BlocksAgeAndGoAfterTheirNumber) {
    // The age of the first block's row after each later block, for each
    // number of blocks kept.
    struct Case {
        int blocks;
        std::vector<int> ages;  // after 0, 1, 2, ... later blocks
    };
    const Case cases[] = {
        {2, {1, 2, 0, 0}},
        {4, {1, 2, 3, 4, 0, 0}},
        {kPersistenceInfinite, {1, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        TracePersistence p;
        p.SetBlocks(c.blocks);
        Block(p, 100);
        for (std::size_t later = 0; later < c.ages.size(); ++later) {
            if (later > 0) Block(p, 200);
            EXPECT_EQ(p.AgeAt(0, 250, 100), c.ages[later]) << later;
        }
        EXPECT_EQ(p.AgeAt(0, 250, 200), 1);  // the live block
        EXPECT_EQ(p.AgeAt(1, 250, 100), 0);  // the other channel kept nothing
    }
}

TEST(Persistence, OffKeepsNothingAndRendersWithoutTheSameBlockDoNotAge) {
    TracePersistence off;
    Block(off, 100);
    EXPECT_FALSE(off.Stamping());
    EXPECT_EQ(off.AgeAt(0, 250, 100), 0);

    TracePersistence p;
    p.SetBlocks(4);
    Block(p, 100);
    for (int i = 0; i < 10; ++i) p.Begin(7, false);  // renders of the same block (a drag)
    EXPECT_FALSE(p.Stamping());
    EXPECT_EQ(p.AgeAt(0, 250, 100), 1);
}

TEST(Persistence, ANewKeyANewNumberOfBlocksAndClearStartAgain) {
    TracePersistence p;
    p.SetBlocks(kPersistenceInfinite);
    Block(p, 100);
    Block(p, 120);
    EXPECT_GT(p.KeptCells(0), 0);
    Block(p, 140, 8);  // other settings
    EXPECT_EQ(p.KeptCells(0), 0);
    EXPECT_EQ(p.AgeAt(0, 250, 140), 1);
    Block(p, 160, 8);
    EXPECT_GT(p.KeptCells(0), 0);
    p.Clear();
    EXPECT_EQ(p.KeptCells(0), 0);
    Block(p, 100, 8);
    Block(p, 100, 8);
    p.SetBlocks(8);
    EXPECT_EQ(p.KeptCells(0), 0);
    p.SetBlocks(3);  // not a choice: off
    EXPECT_FALSE(p.On());
}

TEST(Persistence, BrightnessFadesOverTheBlocksAndStaysWhenInfinite) {
    EXPECT_DOUBLE_EQ(PersistenceBrightness(1, 8), 0);  // the live block draws itself
    EXPECT_DOUBLE_EQ(PersistenceBrightness(2, 8), 0.6);
    EXPECT_NEAR(PersistenceBrightness(8, 8), 0.15, 1e-12);
    EXPECT_GT(PersistenceBrightness(4, 8), PersistenceBrightness(5, 8));
    EXPECT_DOUBLE_EQ(PersistenceBrightness(9, 8), 0);
    EXPECT_DOUBLE_EQ(PersistenceBrightness(2, kPersistenceInfinite), 0.45);
    EXPECT_EQ(Dimmed(Rgb{200, 100, 0}, 0.5), (Rgb{100, 50, 0}));
}

TEST(Persistence, WideLinesAndWildEndsAreKeptWithinTheGraticule) {
    TracePersistence p;
    p.SetBlocks(kPersistenceInfinite);
    p.Begin(1, true);
    DrawSurface& stamp = p.Stamp(1);
    stamp.SetPen(kCh2, 2, PenStyle::Solid);
    stamp.DrawLine(100, 50, 100, 60);
    stamp.DrawLine(-2000000000, -2000000000, 2000000000, 2000000000);
    stamp.DrawPoint(5000, 5000);
    EXPECT_EQ(p.AgeAt(1, 100, 55), 1);
    EXPECT_EQ(p.AgeAt(1, 101, 55), 1);  // the pen's second column
    EXPECT_EQ(p.AgeAt(1, 99, 55), 0);
}

ScreenSnapshot Live(int level) {
    ScreenSnapshot s = Distinct(ScreenSnapshot{});
    s.channels[1].on = false;
    s.drawStyle = 2;
    s.channels[0].data.fill(level);
    return s;
}

TEST(Persistence, RenderDrawsEarlierBlocksDimmedBeneathTheLiveTrace) {
    TracePersistence p;
    p.SetBlocks(4);
    ScreenSnapshot first = Live(50);
    first.persistence = &p;
    first.newBlock = true;
    const Recorded r1 = Render(first);
    // Nothing earlier to draw yet.
    const Rgb faded = Dimmed(kCh1, PersistenceBrightness(2, 4));
    EXPECT_TRUE(OfColour(r1.all(), Kind::Line, faded, 1).empty());

    ScreenSnapshot second = Live(-50);
    second.persistence = &p;
    second.newBlock = true;
    const Recorded r2 = Render(second);
    const auto kept = OfColour(r2.all(), Kind::Line, faded, 1);
    ASSERT_FALSE(kept.empty());
    for (const Primitive& line : kept) EXPECT_TRUE(line.y1 == 130 || line.y1 == 131) << line.y1;
    // Beneath: every kept line comes before the live trace.
    const auto& all = r2.all();
    const auto firstLive = std::find_if(all.begin(), all.end(), [](const Primitive& q) {
        return q.kind == Kind::Line && q.colour == kCh1 && q.penWidth == kTracePenWidth;
    });
    const auto lastKept = std::find_if(all.rbegin(), all.rend(), [&](const Primitive& q) {
        return q.kind == Kind::Line && q.colour == faded;
    });
    EXPECT_LT(std::distance(all.begin(), lastKept.base()), std::distance(all.begin(), firstLive));

    // Another V/div: the earlier blocks meant other volts.
    ScreenSnapshot rescaled = Live(-50);
    rescaled.channels[0].voltsIndex = 3;
    rescaled.persistence = &p;
    rescaled.newBlock = true;
    const Recorded r3 = Render(rescaled);
    EXPECT_EQ(p.KeptCells(0), 0);
    EXPECT_TRUE(OfColour(r3.all(), Kind::Line, faded, 1).empty());
}

TEST(Persistence, PlaybackKeepsNothing) {
    TracePersistence p;
    p.SetBlocks(kPersistenceInfinite);
    ArrayPlayback log(std::vector<int>(3000, 20), std::vector<int>(3000, 0));
    for (int i = 0; i < 3; ++i) {
        ScreenSnapshot s = Live(0);
        s.isPlayingBack = true;
        s.playback = &log;
        s.persistence = &p;
        s.newBlock = true;
        Render(s);
    }
    EXPECT_EQ(p.KeptCells(0), 0);
    EXPECT_EQ(p.AgeAt(0, 100, 160), 0);
}

}  // namespace
}  // namespace qv::test
