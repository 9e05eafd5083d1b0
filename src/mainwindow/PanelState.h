#pragma once
// The front panel as the pump thread reads it: the model, taken on the GUI
// thread whenever a control or a panel member changes, with what is the
// window's own beside it (the screen's spectrum options, the instrument's
// firmware and zero offsets).
#include <array>

#include "dsp/Decoding.h"
#include "model/FrontPanel.h"

namespace qv {

struct PanelState {
    FrontPanel front;
    // spectrum options of the screen (its window and averaging are computed
    // with each block)
    int spectrumWindow = 0;     // dsp's SpectrumWindow
    int spectrumAveraging = 1;  // blocks
    // instrument
    int firmwareVersion = -1;
    std::array<ZeroOffsets, kChannelCount> zeroOffsets{};
};

}  // namespace qv

using qv::PanelState;
