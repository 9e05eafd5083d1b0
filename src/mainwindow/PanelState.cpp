/*
 * Flattens the front panel model into one value of plain indexes, bytes and pressed flags. It only
 * reads the panel, so each call gives a fresh copy that later changes to the model do not reach.
 */
#include "mainwindow/PanelState.h"

namespace qv {

PanelState PanelStateOf(const FrontPanel& panel) {
    PanelState s;
    const Channel& ch1 = panel.channels[0];
    const Channel& ch2 = panel.channels[1];
    s.ch1VoltsIndex = ch1.volts;
    s.ch2VoltsIndex = ch2.volts;
    // Pressed stands for AC, so a channel on DC, the model's default, gives false.
    s.ch1CouplingPressed = ch1.coupling == Coupling::Ac;
    s.ch2CouplingPressed = ch2.coupling == Coupling::Ac;
    s.ch1OnPressed = ch1.on;
    s.ch2OnPressed = ch2.on;
    s.ch1InvertPressed = ch1.invert;
    s.ch2InvertPressed = ch2.invert;
    s.ch1FftPressed = ch1.fft;
    s.ch2FftPressed = ch2.fft;
    s.timeBaseIndex = panel.timeBase;
    // Pressed means rising; the default falling edge gives false.
    s.triggerEdgePressed = panel.trigger.edge == TriggerEdge::Rising;
    s.triggerSource = ByteOf(panel.trigger.source);
    s.triggerLevel = panel.trigger.level;
    // Run modes start at 1: Normal gives 1 and Single 2, never 0.
    s.runMode = ByteOf(panel.runMode);
    s.singleTimeoutIndex = panel.singleTimeout;
    s.calOutputPressed = panel.calibrator.on;
    s.calFrequency = panel.calibrator.frequency;
    s.mathOnPressed = panel.math.on;
    s.mathMode = ByteOf(panel.math.function);
    s.cursorXPressed = panel.cursors.xOn;
    s.cursorYPressed = panel.cursors.yOn;
    s.cursorChannel = panel.cursors.channel;
    return s;
}

}  // namespace qv
