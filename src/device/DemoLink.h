#pragma once
// The demo's instrument, as --demo of the window and of quarvix-cli start
// it: the simulator program on a pseudo-terminal where there is one (Linux,
// with quarvix-sim installed), else the instrument built into the program.
// Either way it is the demo's known instrument (platform/Platform.h,
// kDemoCalibration): its firmware, serial, address and zero offsets.
#include <memory>
#include <string>

#include "device/BuiltInInstrument.h"
#include "device/SerialPorts.h"
#include "instrument/SimInstrument.h"
#include "platform/Platform.h"

namespace qv {

struct DemoLink {
    std::unique_ptr<DemoInstrument> simulator;   // the simulator's process, when it serves the demo
    std::shared_ptr<BuiltInInstrument> builtIn;  // otherwise the built-in instrument
    std::string port;                            // the port to connect to
    // Why the simulator program does not serve the demo although this
    // platform has one; empty when it does, or when there is none to have.
    std::string note;
};

// The ports to connect through: the system's, with the built-in
// instrument's port beside them when there is one (builtIn not null).
std::unique_ptr<SerialPorts> DemoPorts(const std::shared_ptr<BuiltInInstrument>& builtIn);

// Starts the simulator program, or makes the built-in instrument when it
// cannot be started; never fails.
DemoLink StartDemoLink();

// The built-in instrument's set-up: the simulator's signals (CH1 a 1 kHz
// sine of 1 V, CH2 a 250 Hz triangle of 1.5 V), as the demo's instrument.
sim::InstrumentConfig DemoInstrumentConfig();

}  // namespace qv
