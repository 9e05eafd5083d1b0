/*
 * Hands the port from one user to the next with two atomics. Exchanging m_held lets one caller at
 * a time see it change from false to true, and a raised m_waiters makes Try stand aside. A lease
 * with a non-null m_port must clear the flag, and a move passes that duty on.
 */
#include "device/PortLease.h"

#include <thread>

namespace qv {

namespace {

// A waiter looks again this often; the pump runs between two looks.
constexpr std::chrono::milliseconds kWaitStep{2};

// Counts a waiter for as long as it waits, however the wait ends.
class Waiting {
public:
    explicit Waiting(std::atomic<int>& waiters) : m_waiters(waiters) { ++m_waiters; }
    ~Waiting() { --m_waiters; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    std::atomic<int>& m_waiters;
};

}  // namespace

PortLease PortLease::Try(PortOwnership& port) {
    // Wanted is asked first, so a Try that stands aside never touches the flag.
    if (port.Wanted() || port.m_held.exchange(true)) return PortLease(nullptr, LeaseOutcome::Busy);
    return PortLease(&port, LeaseOutcome::Taken);
}

PortLease PortLease::Wait(PortOwnership& port, const PortWait& plan, const Pump& pump) {
    Waiting waiting(port.m_waiters);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Trying before looking at the deadline gives even a zero limit one attempt.
        if (!port.m_held.exchange(true)) return PortLease(&port, LeaseOutcome::Taken);
        const auto waited = std::chrono::steady_clock::now() - start;
        if (plan.cutShortAfter && waited >= *plan.cutShortAfter) port.CutShortBlockRead();
        if (waited >= plan.limit) return PortLease(nullptr, LeaseOutcome::TimedOut);
        if (pump && !pump()) return PortLease(nullptr, LeaseOutcome::GaveUp);
        std::this_thread::sleep_for(kWaitStep);
    }
}

PortLease::PortLease(PortLease&& other) noexcept : m_port(other.m_port), m_outcome(other.m_outcome) {
    other.m_port = nullptr;
}

PortLease& PortLease::operator=(PortLease&& other) noexcept {
    if (this != &other) {
        Release();
        m_port = other.m_port;
        m_outcome = other.m_outcome;
        other.m_port = nullptr;
    }
    return *this;
}

void PortLease::Release() {
    if (m_port) m_port->m_held.store(false);
    // Forgetting the port keeps a second Release from freeing it under its next holder.
    m_port = nullptr;
}

}  // namespace qv
