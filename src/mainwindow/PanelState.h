#pragma once
// A plain copy of the front panel, taken on the GUI thread whenever a control
// or a panel member changes, and read by the pump thread. Raw control states:
// each user of a field interprets it (a pressed toggle, a choice index).
#include "model/FrontPanel.h"

namespace qv {

struct PanelState {
    // channel controls
    int ch1VoltsIndex = kDefaultVolts;  // model/VoltsScales.h
    int ch2VoltsIndex = kDefaultVolts;
    bool ch1CouplingPressed = false; // pressed = "AC"
    bool ch2CouplingPressed = false;
    bool ch1OnPressed = true;
    bool ch2OnPressed = true;
    bool ch1InvertPressed = false;
    bool ch2InvertPressed = false;
    bool ch1FftPressed = false;
    bool ch2FftPressed = false;
    // time base and trigger
    int timeBaseIndex = kDefaultTimeBase;  // model/TimeBases.h
    bool triggerEdgePressed = false; // label "Rising" when pressed
    int triggerSource = 0;           // 0 CH1, 1 CH2, 2 Line
    int triggerLevel = 0;            // screen pixels, as m_triggerLevel
    int runMode = 1;                 // 1 Normal, 2 Single
    int singleTimeoutIndex = 0;      // "10 s" .. "120 s"
    // calibrator
    bool calOutputPressed = false;
    int calFrequency = 0;            // 0 = 1 kHz, 1 = 10 kHz
    // math and cursors
    bool mathOnPressed = false;
    int mathMode = 0;
    bool cursorXPressed = false;
    bool cursorYPressed = false;
    int cursorChannel = 0;
    // spectrum options of the screen (its window and averaging are computed
    // with each block)
    int spectrumWindow = 0;          // dsp's SpectrumWindow
    int spectrumAveraging = 1;       // blocks
    // instrument
    int firmwareVersion = -1;
    int ch1ZeroOffsets[6] = {0, 0, 0, 0, 0, 0};
    int ch2ZeroOffsets[6] = {0, 0, 0, 0, 0, 0};
};

// The panel fields of the published copy, from the front panel (the
// spectrum options, the firmware and the zero offsets are the window's).
PanelState PanelStateOf(const FrontPanel& panel);

}  // namespace qv

using qv::PanelState;
