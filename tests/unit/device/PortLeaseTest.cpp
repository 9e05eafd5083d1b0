#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "device/ByteLine.h"
#include "device/PortLease.h"
#include "device/Protocol.h"

namespace {

using namespace std::chrono_literals;
using qv::LeaseOutcome;
using qv::PortLease;
using qv::PortOwnership;
using qv::PortWait;

struct PortFixture : ::testing::Test {
    std::atomic<int> ticks{0};
    PortOwnership port{ticks};
};

using PortLeaseTest = PortFixture;

// An exchange that leaves early, normally or by an exception.
bool ExchangeThatReturnsEarly(PortOwnership& port, bool giveUp) {
    PortLease lease = PortLease::Try(port);
    if (!lease) return false;
    if (giveUp) return false;  // the port must still be given back
    return true;
}

void ExchangeThatThrows(PortOwnership& port) {
    PortLease lease = PortLease::Try(port);
    if (lease) throw std::runtime_error("reply garbled");
}

TEST_F(PortLeaseTest, EveryWayOutOfAnExchangeGivesThePortBack) {
    EXPECT_FALSE(ExchangeThatReturnsEarly(port, true));
    EXPECT_FALSE(port.Held());
    EXPECT_TRUE(ExchangeThatReturnsEarly(port, false));
    EXPECT_FALSE(port.Held());
    EXPECT_THROW(ExchangeThatThrows(port), std::runtime_error);
    EXPECT_FALSE(port.Held());
    // And the port can be taken again after each.
    EXPECT_TRUE(PortLease::Try(port));
}

TEST_F(PortLeaseTest, OneOwnerAtATimeAndAMovedLeaseReleasesOnce) {
    PortLease first = PortLease::Try(port);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Outcome(), LeaseOutcome::Taken);
    const PortLease second = PortLease::Try(port);
    EXPECT_FALSE(second);
    EXPECT_EQ(second.Outcome(), LeaseOutcome::Busy);

    PortLease moved = std::move(first);
    EXPECT_TRUE(port.Held());
    first.Release();  // the moved-from lease owns nothing any more
    EXPECT_TRUE(port.Held());
    moved.Release();
    EXPECT_FALSE(port.Held());

    // Assigning over a lease that holds the port gives it back first.
    PortLease a = PortLease::Try(port);
    ASSERT_TRUE(a);
    a = PortLease();
    EXPECT_FALSE(port.Held());
}

TEST_F(PortLeaseTest, AWaitPastItsDeadlineSaysSoAndLeavesTheOwnerAlone) {
    const PortLease owner = PortLease::Try(port);
    ASSERT_TRUE(owner);
    int pumped = 0;
    const auto start = std::chrono::steady_clock::now();
    const PortLease waited = PortLease::Wait(port, PortWait{50ms, std::nullopt}, [&] {
        ++pumped;
        return true;
    });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(waited);
    EXPECT_EQ(waited.Outcome(), LeaseOutcome::TimedOut);
    EXPECT_GE(took, 50ms);
    EXPECT_LT(took, 2s);
    EXPECT_GT(pumped, 0) << "the caller's event loop is kept alive while it waits";
    EXPECT_TRUE(port.Held()) << "still the first owner's";
    EXPECT_FALSE(port.Wanted());
}

TEST_F(PortLeaseTest, APumpThatGivesUpOrThrowsEndsTheWaitWithNothingHeldOrWanted) {
    {
        const PortLease owner = PortLease::Try(port);
        const PortLease waited = PortLease::Wait(port, PortWait{10s, std::nullopt}, [] { return false; });
        EXPECT_EQ(waited.Outcome(), LeaseOutcome::GaveUp);
        EXPECT_THROW(PortLease::Wait(port, PortWait{10s, std::nullopt},
                                     []() -> bool { throw std::runtime_error("window gone"); }),
                     std::runtime_error);
        EXPECT_FALSE(port.Wanted());
    }
    EXPECT_FALSE(port.Held());
    // A free port is taken at once, without pumping.
    const PortLease free = PortLease::Wait(port, PortWait{10s, std::nullopt}, [] {
        ADD_FAILURE() << "pumped with the port free";
        return true;
    });
    EXPECT_EQ(free.Outcome(), LeaseOutcome::Taken);
}

TEST_F(PortLeaseTest, TryStandsAsideWhileSomeoneWaits) {
    // The pump's next cycle must not overtake a waiter whose event loop is
    // slow to come back: while the wait runs, every Try is refused.
    std::atomic<int> cyclesTaken{0};
    std::atomic<bool> waiting{false};
    PortLease owner = PortLease::Try(port);
    ASSERT_TRUE(owner);
    std::thread pumpThread([&] {
        while (!waiting) std::this_thread::sleep_for(1ms);
        for (int i = 0; i < 50; ++i) {
            if (PortLease::Try(port)) ++cyclesTaken;
            std::this_thread::sleep_for(1ms);
        }
    });
    int passes = 0;
    const PortLease waited = PortLease::Wait(port, PortWait{5s, std::nullopt}, [&] {
        waiting = true;
        // The owner lets go while the pump thread keeps trying.
        if (++passes == 10) owner.Release();
        return true;
    });
    pumpThread.join();
    EXPECT_EQ(waited.Outcome(), LeaseOutcome::Taken);
    EXPECT_EQ(cyclesTaken, 0);
}

// A line with nothing to say: every read waits out the port's byte time-out.
class SilentLine : public qv::ByteLine {
public:
    std::size_t Write(const unsigned char*, std::size_t n) override { return n; }
    bool ReadByte(unsigned char&) override {
        std::this_thread::sleep_for(500ms);
        return false;
    }
};

TEST_F(PortLeaseTest, CuttingShortABlockReadGetsThePortWithinASecond) {
    // A single capture waiting for its trigger: the longest countdown, which
    // nobody runs down here, and a backstop two minutes away.
    SilentLine line;
    std::atomic<bool> reading{false};
    std::thread pumpThread([&] {
        PortLease lease = PortLease::Try(port);
        ASSERT_TRUE(lease);
        reading = true;
        unsigned char buffer[qv::kRxBufferSize];
        int length = 0;
        const int start = qv::BlockTimeoutTicks(qv::RunMode::Single, 4);
        qv::ReadBlock(line, buffer, ticks, start, length, qv::BlockBackstop(start));
    });
    while (!reading) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(100ms);  // well into the read

    // Without cutting it short, the read outlasts the wait.
    EXPECT_EQ(PortLease::Wait(port, PortWait{1200ms, std::nullopt}, [] { return true; }).Outcome(),
              LeaseOutcome::TimedOut);

    const auto start = std::chrono::steady_clock::now();
    const PortLease taken = PortLease::Wait(port, PortWait{10s, 0ms}, [] { return true; });
    const auto took = std::chrono::steady_clock::now() - start;
    pumpThread.join();
    EXPECT_EQ(taken.Outcome(), LeaseOutcome::Taken);
    EXPECT_LT(took, 1s);
}

TEST_F(PortLeaseTest, ACutLaterInTheWaitLetsTheExchangeInFlightFinishFirst) {
    // The cut comes only after its delay: a read that ends by itself before
    // then keeps its block.
    ticks = 7;
    const PortLease owner = PortLease::Try(port);
    const auto start = std::chrono::steady_clock::now();
    const PortLease waited = PortLease::Wait(port, PortWait{5s, 200ms}, [&] { return ticks.load() == 7; });
    EXPECT_EQ(waited.Outcome(), LeaseOutcome::GaveUp) << "never cut";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(ticks.load(), 0);
}

}  // namespace
