#include "device/BuiltInInstrument.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "instrument/LinePacer.h"

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

// A waiting read looks again at most once a millisecond: bytes then come in
// small bursts, as a USB or Bluetooth serial adapter delivers them, while
// the rate over time stays the line's.
constexpr std::chrono::microseconds kWakeGranule{1000};

}  // namespace

// Everything the instrument and its lines share; guarded by `mutex`.
struct BuiltInInstrument::State {
    explicit State(sim::InstrumentConfig config, int timeoutMs)
        : instrument(config), faults(config.faults), readTimeoutMs(timeoutMs) {}

    double Seconds(Clock::time_point t) const { return std::chrono::duration<double>(t - start).count(); }

    // Runs the instrument up to `now` and moves what the line has carried
    // by then into the receive buffer.
    void Pump(Clock::time_point now) {
        const double t = Seconds(now);
        instrument.Advance(t);
        pacer.Push(instrument.TakeOutput(), t);
        if (instrument.CutRequested()) {
            Cut();
            return;
        }
        std::size_t due = pacer.Due(t);
        if (faults.cutAfterBytes >= 0)
            due = std::min<std::size_t>(due, static_cast<std::size_t>(std::max(0L, faults.cutAfterBytes - sent)));
        const std::size_t room = kReceiveBuffer - std::min(kReceiveBuffer, received.size());
        const std::size_t taken = std::min(due, room);
        if (taken > 0) {
            const std::vector<std::uint8_t> bytes = pacer.Peek(taken);
            received.insert(received.end(), bytes.begin(), bytes.end());
            pacer.Consume(taken);
            sent += static_cast<long>(taken);
        }
        // A full buffer: the line goes on from now, not in a burst later.
        if (taken < due) pacer.Stalled(t);
        if (faults.cutAfterBytes >= 0 && sent >= faults.cutAfterBytes) Cut();
    }

    // The line ends for good, as an unplugged instrument's does.
    void Cut() {
        unplugged = true;
        pacer.Clear();
        received.clear();
        wake.notify_all();
    }

    // When a waiting read should look again (not after its deadline).
    Clock::time_point NextLook(Clock::time_point now, Clock::time_point deadline) const {
        const double next = std::min(pacer.NextDue(), instrument.NextWake());
        Clock::time_point at = deadline;
        if (next < Seconds(deadline))
            at = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next));
        return std::min(deadline, std::max(at, now + kWakeGranule));
    }

    mutable std::mutex mutex;
    std::condition_variable wake;
    const Clock::time_point start = Clock::now();
    sim::Instrument instrument;
    const sim::Faults faults;
    const int readTimeoutMs;
    sim::LinePacer pacer;
    std::deque<std::uint8_t> received;
    long sent = 0;            // bytes carried to the program since the line opened
    unsigned long opened = 0; // the number of the open line; 0: none open
    unsigned long lines = 0;  // lines opened so far
    bool unplugged = false;
};

namespace {

class BuiltInLine : public ByteLine {
public:
    BuiltInLine(std::shared_ptr<BuiltInInstrument::State> state, unsigned long number)
        : m_state(std::move(state)), m_number(number) {}

    ~BuiltInLine() override {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->opened != m_number) return;
        m_state->opened = 0;
        m_state->pacer.Clear();
        m_state->received.clear();
        m_state->instrument.LineClosed();
    }

    std::size_t Write(const unsigned char* data, std::size_t n) override {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (GoneLocked()) return 0;
        const Clock::time_point now = Clock::now();
        m_state->Pump(now);
        if (GoneLocked()) return 0;
        m_state->instrument.Receive(data, n, m_state->Seconds(now));
        // An answer that is ready at once starts on the line at once.
        m_state->Pump(now);
        return n;
    }

    bool ReadByte(unsigned char& byte) override { return ReadByteWithin(byte, m_state->readTimeoutMs); }

    bool ReadByteWithin(unsigned char& byte, int quietMs) override {
        quietMs = std::clamp(quietMs, 0, m_state->readTimeoutMs);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(quietMs);
        std::unique_lock<std::mutex> lock(m_state->mutex);
        for (;;) {
            if (GoneLocked()) {
                // A lost line reads as silence: the time-out is waited out,
                // so a reader that loops on silence does not spin.
                m_state->wake.wait_until(lock, deadline, [&] { return Clock::now() >= deadline; });
                return false;
            }
            const Clock::time_point now = Clock::now();
            m_state->Pump(now);
            if (!GoneLocked() && !m_state->received.empty()) {
                byte = m_state->received.front();
                m_state->received.pop_front();
                return true;
            }
            if (now >= deadline) return false;
            if (GoneLocked()) continue;
            m_state->wake.wait_until(lock, m_state->NextLook(now, deadline));
        }
    }

    bool Lost() const override {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return GoneLocked();
    }

private:
    bool GoneLocked() const { return m_state->unplugged || m_state->opened != m_number; }

    std::shared_ptr<BuiltInInstrument::State> m_state;
    const unsigned long m_number;
};

}  // namespace

BuiltInInstrument::BuiltInInstrument(sim::InstrumentConfig config, int readTimeoutMs)
    : m_state(std::make_shared<State>(std::move(config), readTimeoutMs)) {}

BuiltInInstrument::~BuiltInInstrument() { Unplug(); }

std::unique_ptr<ByteLine> BuiltInInstrument::Open() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->unplugged || m_state->opened != 0) return nullptr;
    m_state->opened = ++m_state->lines;
    m_state->pacer.Clear();
    m_state->received.clear();
    m_state->sent = 0;
    m_state->instrument.LineOpened(m_state->Seconds(Clock::now()));
    return std::make_unique<BuiltInLine>(m_state, m_state->opened);
}

void BuiltInInstrument::Unplug() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->Cut();
}

bool BuiltInInstrument::LineOpen() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->opened != 0 && !m_state->unplugged;
}

}  // namespace qv
