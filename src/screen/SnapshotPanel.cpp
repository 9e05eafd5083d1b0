/*
 * Copies the front panel model into a screen snapshot, in two steps: the panel's settings first,
 * then the probe factors, whose labels are built from the volts index the first step wrote.
 */
#include "screen/SnapshotPanel.h"

namespace qv {

void SetSnapshotPanel(ScreenSnapshot& s, const FrontPanel& p) {
    for (int c = 0; c < kChannelCount; ++c) {
        const Channel& from = p.channels[c];
        ScreenChannel& to = s.channels[c];
        to.on = from.on;
        to.invert = from.invert;
        to.fft = from.fft;
        to.acCoupling = from.coupling == Coupling::Ac;
        to.voltsIndex = from.volts;
    }
    s.timeBaseSelection = p.timeBase;
    s.triggerRising = p.trigger.edge == TriggerEdge::Rising;
    // The renderer's numbering applies here: 0 CH1, 1 CH2, 2 Line.
    s.triggerSource = ByteOf(p.trigger.source);
    s.triggerLevel = p.trigger.level;
    s.mathOn = p.math.on;
    s.mathMode = ByteOf(p.math.function);
    s.cursorXOn = p.cursors.xOn;
    s.cursorYOn = p.cursors.yOn;
    s.cursorChannel = p.cursors.channel;
    s.drawStyle = ByteOf(p.drawStyle);
}

void SetSnapshotProbes(ScreenSnapshot& s, const ProbeFactors& probes) {
    for (int c = 0; c < kChannelCount; ++c) {
        ScreenChannel& ch = s.channels[c];
        ch.probe = ProbeFactorOrOne(probes[c]);
        // Nothing restores the text at x1, so a snapshot reused after x10 needs its plain label
        // set again beforehand.
        if (ch.probe != kDefaultProbe) ch.voltsText = ProbeVoltsLabel(ch.voltsIndex, ch.probe);
    }
}

}  // namespace qv
