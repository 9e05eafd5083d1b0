#pragma once
// The front panel as the pump thread reads it: the model, taken on the GUI
// thread whenever a control or a panel member changes, with what is the
// window's own beside it (the screen's spectrum options, the instrument's
// firmware and zero offsets).
#include <array>

#include "device/Protocol.h"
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

// What a block decode needs: each channel's V/div and coupling and the time
// base as the block was taken (a control changed after the frame went out
// does not apply to that block), the rest from the published panel.
// applyZeroOffsets false gives the uncorrected values zero-level
// calibration measures.
DecodeSettings DecodeSettingsOf(const PanelState& published, const SettingsFrameInput& taken, bool applyZeroOffsets);

// The settings the measurements of a block depend on: the settings frame it
// was taken at (V/div, coupling, time base, trigger, calibrator) and each
// channel's on and invert. The statistics start over when they change.
struct MeasuredSettings {
    SettingsFrame frame{};
    std::array<bool, kChannelCount> on{}, invert{};
    bool operator==(const MeasuredSettings& o) const { return frame == o.frame && on == o.on && invert == o.invert; }
    bool operator!=(const MeasuredSettings& o) const { return !(*this == o); }
};
MeasuredSettings MeasuredSettingsOf(const PanelState& published, const SettingsFrameInput& taken);

}  // namespace qv

using qv::PanelState;
