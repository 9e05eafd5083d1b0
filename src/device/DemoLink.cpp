/*
 * Picks the demo's instrument and the ports that reach it: StartDemoLink tries the simulator
 * program first, and the link's builtIn, null or not, tells DemoPorts whether to add the built-in
 * port.
 */
#include "device/DemoLink.h"

#include "device/BuiltInPorts.h"

namespace qv {

sim::InstrumentConfig DemoInstrumentConfig() {
    sim::InstrumentConfig config = sim::DefaultInstrumentConfig();
    config.firmware = kDemoCalibration.firmware;
    config.serial = kDemoCalibration.serial;
    config.btAddress = kDemoCalibration.btAddress;
    for (int range = 0; range < 6; ++range) {
        config.source[0].zeroOffset[range] = kDemoCalibration.ch1[range];
        config.source[1].zeroOffset[range] = kDemoCalibration.ch2[range];
    }
    return config;
}

DemoLink StartDemoLink() {
    DemoLink link;
    link.simulator = StartDemoInstrument(link.note);
    if (link.simulator) {
        link.port = link.simulator->DevicePath();
        link.note.clear();
        return link;
    }
    // note is not cleared on this path: it keeps any reason StartDemoInstrument left.
    link.builtIn = std::make_shared<BuiltInInstrument>(DemoInstrumentConfig());
    link.port = kBuiltInPortName;
    return link;
}

std::unique_ptr<SerialPorts> DemoPorts(const std::shared_ptr<BuiltInInstrument>& builtIn) {
    if (!builtIn) return MakeSystemSerialPorts();
    // Shares ownership of the instrument, so with the link's builtIn passed in, "Demo" opens the
    // one StartDemoLink made.
    return std::make_unique<BuiltInPorts>(MakeSystemSerialPorts(), builtIn);
}

}  // namespace qv
