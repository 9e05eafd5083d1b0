#pragma once
// Paces outgoing bytes as a serial line carries them: at 115200 baud with
// 8N1 framing every byte takes ten bit times, 11 520 bytes per second. The
// pacer only keeps the schedule; the caller writes what it says is due.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

namespace qv::sim {

constexpr double kLineBytesPerSecond = 115200.0 / 10.0;

class LinePacer {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    explicit LinePacer(double bytesPerSecond = kLineBytesPerSecond) : m_rate(bytesPerSecond) {}

    // Queues bytes produced at `now`. An idle line starts on them at once;
    // it never saves up time it spent idle for a later burst.
    void Push(const std::vector<std::uint8_t>& bytes, double now);
    // How many queued bytes the line has started to carry by `now`.
    std::size_t Due(double now) const;
    // The first `n` queued bytes (n <= size).
    std::vector<std::uint8_t> Peek(std::size_t n) const;
    // The first `n` queued bytes were handed to the far end.
    void Consume(std::size_t n);
    // The far end took fewer than were due (its buffer is full): the line
    // resumes from `now` instead of catching up in a burst.
    void Stalled(double now);
    // When the next queued byte is due (kNever with nothing queued).
    double NextDue() const;
    std::size_t Queued() const { return m_queue.size(); }
    void Clear() { m_queue.clear(); }

private:
    double m_rate;
    double m_nextStart = 0.0;  // start time of the first queued byte
    std::deque<std::uint8_t> m_queue;
};

}  // namespace qv::sim
