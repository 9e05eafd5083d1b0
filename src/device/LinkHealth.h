#pragma once
// How the link is doing, at a glance: blocks taken per second, block reads
// that failed, and how old the block on screen is, so that a user can tell
// a slow signal from a stalled link. The pump notes blocks and failures; the
// GUI thread reads the figures; both under one lock.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace qv {

struct LinkFigures {
    double blocksPerSecond = 0.0;
    unsigned failedReads = 0;
    std::optional<double> blockAgeSeconds;  // empty: no block since the connection
};

class LinkHealth {
public:
    using Clock = std::chrono::steady_clock;

    // A new connection: nothing seen yet.
    void Reset();
    void NoteBlock(Clock::time_point at = Clock::now());
    void NoteFailedRead();
    LinkFigures Figures(Clock::time_point now = Clock::now()) const;

private:
    mutable std::mutex m_mutex;
    std::deque<Clock::time_point> m_recentBlocks;  // within the rate window
    std::optional<Clock::time_point> m_lastBlock;
    unsigned m_failedReads = 0;
};

// "5.3 blocks/s, 0 failed reads, block on screen 0.2 s old" (the connection
// picture's tool tip).
std::string LinkHealthToolTip(const LinkFigures& figures);

// The same in three short lines for a corner of the screen.
struct LinkHealthLines {
    std::string rate, failures, age;
};
LinkHealthLines LinkHealthReadout(const LinkFigures& figures);

}  // namespace qv
