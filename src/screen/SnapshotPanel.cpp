#include "screen/SnapshotPanel.h"

namespace qv {

void SetSnapshotPanel(ScreenSnapshot& s, const FrontPanel& p) {
    const Channel& ch1 = p.channels[0];
    const Channel& ch2 = p.channels[1];
    s.ch1On = ch1.on;
    s.ch2On = ch2.on;
    s.ch1Invert = ch1.invert;
    s.ch2Invert = ch2.invert;
    s.ch1Fft = ch1.fft;
    s.ch2Fft = ch2.fft;
    s.ch1AcCoupling = ch1.coupling == Coupling::Ac;
    s.ch2AcCoupling = ch2.coupling == Coupling::Ac;
    s.ch1VoltsSelection = ch1.volts;
    s.ch2VoltsSelection = ch2.volts;
    s.timeBaseSelection = p.timeBase;
    s.triggerRising = p.trigger.edge == TriggerEdge::Rising;
    s.triggerSource = ByteOf(p.trigger.source);
    s.triggerLevel = p.trigger.level;
    s.mathOn = p.math.on;
    s.mathMode = ByteOf(p.math.function);
    s.cursorXOn = p.cursors.xOn;
    s.cursorYOn = p.cursors.yOn;
    s.cursorChannel = p.cursors.channel;
    s.drawStyle = ByteOf(p.drawStyle);
}

}  // namespace qv
