// The line's pace on a made-up clock.
#include <gtest/gtest.h>

#include <vector>

#include "instrument/LinePacer.h"

using namespace qv::sim;

namespace {

// Sends everything queued, waking whenever the pacer says the next byte is
// due; returns the time the last byte went out.
double Drain(LinePacer& p, double from) {
    double now = from, last = from;
    while (p.Queued() > 0) {
        now = std::max(now, p.NextDue());
        const std::size_t n = p.Due(now);
        EXPECT_GT(n, 0u);
        if (n == 0) break;
        p.Consume(n);
        last = now;
    }
    return last;
}

}  // namespace

TEST(LinePacer, TenThousandBytesTakeTheLinesTime) {
    LinePacer p;
    p.Push(std::vector<std::uint8_t>(10000, 0x55), 0.0);
    EXPECT_EQ(p.Due(0.0), 1u);
    // The last byte starts after 9999 byte times of 10 bits at 115200 baud.
    EXPECT_NEAR(Drain(p, 0.0), 9999.0 / 11520.0, 1e-6);
}

TEST(LinePacer, DueGrowsWithTimeAndNeverExceedsTheQueue) {
    LinePacer p;
    p.Push(std::vector<std::uint8_t>(100, 1), 1.0);
    EXPECT_EQ(p.Due(0.5), 0u);
    EXPECT_EQ(p.Due(1.0 + 10.0 / 11520.0 + 1e-9), 11u);
    EXPECT_EQ(p.Due(100.0), 100u);
}

TEST(LinePacer, IdleTimeIsNotSavedForABurst) {
    LinePacer p;
    p.Push({1, 2, 3}, 0.0);
    Drain(p, 0.0);
    // Ten seconds idle, then 50 bytes: they still go at the line's rate.
    p.Push(std::vector<std::uint8_t>(50, 7), 10.0);
    EXPECT_EQ(p.Due(10.0), 1u);
    EXPECT_NEAR(Drain(p, 10.0), 10.0 + 49.0 / 11520.0, 1e-6);
}

TEST(LinePacer, AStallResumesFromNowWithoutCatchingUp) {
    LinePacer p;
    p.Push(std::vector<std::uint8_t>(1000, 9), 0.0);
    p.Consume(p.Due(0.01));  // about 116 bytes went
    // The far end took nothing for a second.
    p.Stalled(1.01);
    EXPECT_EQ(p.Due(1.01), 1u);
}

TEST(LinePacer, BytesStayInOrder) {
    LinePacer p;
    p.Push({1, 2, 3}, 0.0);
    p.Push({4, 5}, 0.0);
    EXPECT_EQ(p.Peek(10), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    p.Consume(2);
    EXPECT_EQ(p.Peek(2), (std::vector<std::uint8_t>{3, 4}));
}
