#pragma once
// The instrument model (instrument/) inside the program, reached through the
// same byte line as the serial port, so that the demo needs neither an
// instrument nor a simulator program beside this one.
//
// The line keeps a real link's timing: the instrument's answers travel at
// the line's byte rate (115200 baud, 8N1) into a receive buffer of the size
// a serial driver has, which stops the flow while it is full, and a read
// waits for its byte as the serial port's does, up to its time-out. The
// instrument runs on the steady clock, driven by the calls on its line:
// there is no thread of its own.
//
// Like the serial port, one line is open at a time; the instrument keeps
// its settings from one open to the next and drops whatever was under way
// when a line closes. Unplug() (or the instrument going away) loses the
// open line: it reads as silence, waiting out each read's time-out.
//
// Thread contract: a line is used by one thread at a time (the session's
// port lease sees to it); Unplug(), Open() and the destruction of either
// object may come from any thread, also while a read waits.
#include <memory>

#include "device/ByteLine.h"
#include "instrument/SimInstrument.h"

namespace qv {

class BuiltInInstrument {
public:
    static constexpr int kReadTimeoutMs = 500;
    // What a serial driver holds of bytes not yet read; a fuller buffer
    // holds the instrument back, as a terminal's flow control does.
    static constexpr std::size_t kReceiveBuffer = 4096;

    explicit BuiltInInstrument(sim::InstrumentConfig config, int readTimeoutMs = kReadTimeoutMs);
    ~BuiltInInstrument();
    BuiltInInstrument(const BuiltInInstrument&) = delete;
    BuiltInInstrument& operator=(const BuiltInInstrument&) = delete;

    // The line to the instrument; null while another line is open or after
    // the instrument was unplugged.
    std::unique_ptr<ByteLine> Open();
    // The instrument is gone: an open line is lost, no line opens again.
    void Unplug();
    bool LineOpen() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace qv
