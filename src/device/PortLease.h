#pragma once
// The serial port is used by one exchange at a time: an acquisition cycle or
// stream slice on the pump thread, or a command, connection, search,
// recording start or stop or calibration on the GUI thread. Whoever holds a
// PortLease owns the port; the lease gives it back when it goes out of scope,
// on every return and on an exception.
//
// Two ways in: Try (now or not at all; what the pump does each cycle) and
// Wait (until a deadline, keeping the caller's event loop alive through an
// injected pump, optionally cutting short a block read in progress, whose
// data is then no longer wanted). While anyone waits, Try stands aside, so a
// waiter is never overtaken by the next cycle however slowly its pump runs.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace qv {

class PortLease;

// The ownership of one port, shared by every thread that uses it.
class PortOwnership {
public:
    // blockTicks: the countdown a block read watches (see ReadBlock); a
    // read whose ticks have run out ends at its next byte time-out.
    explicit PortOwnership(std::atomic<int>& blockTicks) : m_blockTicks(blockTicks) {}
    PortOwnership(const PortOwnership&) = delete;
    PortOwnership& operator=(const PortOwnership&) = delete;

    bool Held() const { return m_held.load(); }
    // Someone waits for the port: a Try now stands aside.
    bool Wanted() const { return m_waiters.load() > 0; }
    // Ends a block read in progress at its next byte time-out.
    void CutShortBlockRead() { m_blockTicks.store(0); }

private:
    friend class PortLease;
    std::atomic<bool> m_held{false};
    std::atomic<int> m_waiters{0};
    std::atomic<int>& m_blockTicks;
};

enum class LeaseOutcome {
    Taken,     // the port is ours
    Busy,      // Try: another exchange holds it, or a waiter wants it
    TimedOut,  // Wait: still held by another when the deadline came
    GaveUp,    // Wait: the pump said to stop waiting (the window closes)
};

// How long a Wait may take and whether it ends a block read under way.
struct PortWait {
    std::chrono::milliseconds limit{10000};
    // From this far into the wait on, a block read still in progress is cut
    // short (again on every pass: a read that starts later resets its
    // ticks). Empty: the exchange in flight is let finish.
    std::optional<std::chrono::milliseconds> cutShortAfter;
};

class PortLease {
public:
    // Runs once per pass while the port is busy; false gives up the wait.
    using Pump = std::function<bool()>;

    static PortLease Try(PortOwnership& port);
    static PortLease Wait(PortOwnership& port, const PortWait& plan, const Pump& pump);

    PortLease() = default;
    PortLease(PortLease&& other) noexcept;
    PortLease& operator=(PortLease&& other) noexcept;
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;
    ~PortLease() { Release(); }

    explicit operator bool() const { return m_port != nullptr; }
    LeaseOutcome Outcome() const { return m_outcome; }
    // Gives the port back now (the destructor then does nothing).
    void Release();

private:
    PortLease(PortOwnership* port, LeaseOutcome outcome) : m_port(port), m_outcome(outcome) {}
    PortOwnership* m_port = nullptr;
    LeaseOutcome m_outcome = LeaseOutcome::Busy;
};

}  // namespace qv
