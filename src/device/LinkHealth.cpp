/*
 * Keeps the arrival times of recent blocks and a count of failed reads, and turns them into
 * figures and display text. One mutex guards this state, so blocks can be noted on one thread
 * while another asks for figures. Figures hands out a copy, and the text functions work on that
 * copy without the lock.
 */
#include "device/LinkHealth.h"

#include <algorithm>
#include <cstdio>

namespace qv {

namespace {

// Blocks per second are counted over this much of the recent past: long
// enough for a steady figure at the slowest capture rate, short enough that
// a stall shows within seconds.
constexpr std::chrono::seconds kRateWindow{3};
// More than a window's worth at the display's pace is never needed.
constexpr std::size_t kMostRecentBlocks = 512;

// Stops at the first time still inside the window, so the times must be in ascending order.
void Forget(std::deque<LinkHealth::Clock::time_point>& blocks, LinkHealth::Clock::time_point now) {
    while (!blocks.empty() && now - blocks.front() > kRateWindow) blocks.pop_front();
}

std::string Format(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string AgeText(double seconds) {
    if (seconds < 10.0) return Format("%.1f s", seconds);
    if (seconds < 1000.0) return Format("%.0f s", seconds);
    return "999+ s";
}

std::string FailedText(unsigned failed) {
    return std::to_string(failed) + (failed == 1 ? " failed read" : " failed reads");
}

}  // namespace

void LinkHealth::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recentBlocks.clear();
    m_lastBlock.reset();
    m_failedReads = 0;
}

void LinkHealth::NoteBlock(Clock::time_point at) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Forget(m_recentBlocks, at);
    // Dropping the oldest at 512 entries caps the reported rate at 512 / 3, about 170.7 blocks/s.
    if (m_recentBlocks.size() >= kMostRecentBlocks) m_recentBlocks.pop_front();
    m_recentBlocks.push_back(at);
    m_lastBlock = at;
}

void LinkHealth::NoteFailedRead() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_failedReads;
}

LinkFigures LinkHealth::Figures(Clock::time_point now) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    LinkFigures f;
    f.failedReads = m_failedReads;
    std::size_t recent = 0;
    // Old times are skipped here, not removed, so the rate falls during a stall even though
    // NoteBlock is not called. Six blocks within the window give 2.0 blocks/s.
    for (const Clock::time_point t : m_recentBlocks)
        if (now - t <= kRateWindow) ++recent;
    f.blocksPerSecond = static_cast<double>(recent) / std::chrono::duration<double>(kRateWindow).count();
    // A block noted after `now` was taken would give a negative age, so it is shown as 0. With no
    // block since Reset the age stays empty.
    if (m_lastBlock) f.blockAgeSeconds = std::max(0.0, std::chrono::duration<double>(now - *m_lastBlock).count());
    return f;
}

std::string LinkHealthToolTip(const LinkFigures& f) {
    std::string text = Format("%.1f blocks/s, ", f.blocksPerSecond) + FailedText(f.failedReads) + ", ";
    text += f.blockAgeSeconds ? "block on screen " + AgeText(*f.blockAgeSeconds) + " old" : "no block yet";
    return text;
}

LinkHealthLines LinkHealthReadout(const LinkFigures& f) {
    LinkHealthLines lines;
    lines.rate = Format("%.1f blocks/s", f.blocksPerSecond);
    lines.failures = FailedText(f.failedReads);
    lines.age = f.blockAgeSeconds ? "block " + AgeText(*f.blockAgeSeconds) + " old" : "no block yet";
    return lines;
}

}  // namespace qv
