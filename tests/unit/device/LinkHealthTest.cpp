/*
 * Checks the figures kept about a link (block rate, age of the last block, failed reads) and the
 * texts made from them. Blocks are noted with explicit time points and the figures are asked for
 * at another, so the tests place events seconds apart without sleeping. The rate looks back over a
 * short window, whereas the failure count stays until a reset. The texts are tested from figures
 * written by hand, independent of the counting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "device/LinkHealth.h"

namespace {

using namespace std::chrono_literals;
using qv::LinkFigures;
using qv::LinkHealth;

// Only the offsets from this point matter, so its actual value has no effect on the results.
const LinkHealth::Clock::time_point t0 = LinkHealth::Clock::now();

TEST(LinkHealth, CountsTheRecentBlocksAndAgesTheLastOne) {
    LinkHealth health;
    EXPECT_EQ(health.Figures(t0).blocksPerSecond, 0.0);
    EXPECT_FALSE(health.Figures(t0).blockAgeSeconds) << "no block yet";

    // Five blocks a second for four seconds: the rate is that of the last
    // three, not of all of them.
    for (int i = 0; i < 20; ++i) health.NoteBlock(t0 + i * 200ms);
    // The window reaches from 900 to 3900 ms and holds the blocks at 1000 to 3800 ms: 15 in 3 s,
    // or 5 a second. The tolerance of 0.34 allows for one block more or less at its edges, a third
    // of a block per second.
    const LinkFigures steady = health.Figures(t0 + 3900ms);
    EXPECT_NEAR(steady.blocksPerSecond, 5.0, 0.34);
    ASSERT_TRUE(steady.blockAgeSeconds);
    EXPECT_NEAR(*steady.blockAgeSeconds, 0.1, 1e-6);

    // A stalled link: the rate falls to nothing within the window while the
    // block on screen grows old.
    const LinkFigures stalled = health.Figures(t0 + 10s);
    // The last block came at 3.8 s, before the window from 7 to 10 s, so the rate is zero and the
    // age is 10 - 3.8 = 6.2 s.
    EXPECT_EQ(stalled.blocksPerSecond, 0.0);
    EXPECT_NEAR(*stalled.blockAgeSeconds, 6.2, 1e-6);

    health.NoteFailedRead();
    health.NoteFailedRead();
    EXPECT_EQ(health.Figures(t0 + 10s).failedReads, 2u);

    health.Reset();
    const LinkFigures fresh = health.Figures(t0 + 10s);
    EXPECT_EQ(fresh.failedReads, 0u);
    EXPECT_EQ(fresh.blocksPerSecond, 0.0);
    EXPECT_FALSE(fresh.blockAgeSeconds);
}

TEST(LinkHealth, ABurstFasterThanTheDisplayStaysBounded) {
    LinkHealth health;
    for (int i = 0; i < 100000; ++i) health.NoteBlock(t0 + i * 1us);
    // Bounded memory: the figure is capped, never wrong in the other way.
    const double rate = health.Figures(t0 + 100ms).blocksPerSecond;
    EXPECT_GT(rate, 60.0);
    // All 100000 blocks lie within 0.1 s, so an uncapped count over three seconds would give about
    // 33333 a second, the most that may be shown.
    EXPECT_LE(rate, 100000 / 3.0);
}

TEST(LinkHealth, TextsForTheToolTipAndTheScreen) {
    // The rows cover the changes of form: one failure takes the singular, 0.2 s keeps its decimal
    // while 12.6 s becomes 13, 5000 s is shown as 999+, and a missing age has words of its own.
    const struct {
        LinkFigures figures;
        const char* toolTip;
        const char* rate;
        const char* failures;
        const char* age;
    } cases[] = {
        {{5.333, 0, 0.2}, "5.3 blocks/s, 0 failed reads, block on screen 0.2 s old", "5.3 blocks/s", "0 failed reads",
         "block 0.2 s old"},
        {{0.0, 1, 12.6}, "0.0 blocks/s, 1 failed read, block on screen 13 s old", "0.0 blocks/s", "1 failed read",
         "block 13 s old"},
        {{0.0, 7, std::nullopt}, "0.0 blocks/s, 7 failed reads, no block yet", "0.0 blocks/s", "7 failed reads",
         "no block yet"},
        {{0.0, 3, 5000.0}, "0.0 blocks/s, 3 failed reads, block on screen 999+ s old", "0.0 blocks/s",
         "3 failed reads", "block 999+ s old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolTip);
        EXPECT_EQ(qv::LinkHealthToolTip(c.figures), c.toolTip);
        const qv::LinkHealthLines lines = qv::LinkHealthReadout(c.figures);
        EXPECT_EQ(lines.rate, c.rate);
        EXPECT_EQ(lines.failures, c.failures);
        EXPECT_EQ(lines.age, c.age);
    }
}

}  // namespace
