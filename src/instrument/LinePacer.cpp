/*
 * Keeps a queue of bytes and one moving start time, from which the number of bytes under way is
 * computed. The caller pushes bytes, asks Due, peeks at that many, writes them, then consumes what
 * was accepted or reports a stall.
 */
#include "instrument/LinePacer.h"

#include <algorithm>
#include <cmath>

namespace qv::sim {

void LinePacer::Push(const std::vector<std::uint8_t>& bytes, double now) {
    if (bytes.empty()) return;
    if (m_queue.empty()) m_nextStart = std::max(m_nextStart, now);
    m_queue.insert(m_queue.end(), bytes.begin(), bytes.end());
}

// The first byte starts at m_nextStart itself, hence the added one: 1 ms later at 11 520 bytes per
// second, 11.52 gives 12.
std::size_t LinePacer::Due(double now) const {
    if (m_queue.empty() || now < m_nextStart) return 0;
    // A small allowance keeps rounding from holding a byte back a whole wake-up.
    const double started = std::floor((now - m_nextStart) * m_rate + 1e-6) + 1.0;
    if (started >= static_cast<double>(m_queue.size())) return m_queue.size();
    return static_cast<std::size_t>(started);
}

std::vector<std::uint8_t> LinePacer::Peek(std::size_t n) const {
    n = std::min(n, m_queue.size());
    return std::vector<std::uint8_t>(m_queue.begin(), m_queue.begin() + static_cast<long>(n));
}

void LinePacer::Consume(std::size_t n) {
    n = std::min(n, m_queue.size());
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<long>(n));
    // Moves on from the schedule, not from the clock, so late wake-ups do not slow the line.
    m_nextStart += static_cast<double>(n) / m_rate;
}

void LinePacer::Stalled(double now) { m_nextStart = std::max(m_nextStart, now); }

double LinePacer::NextDue() const { return m_queue.empty() ? kNever : m_nextStart; }

}  // namespace qv::sim
