/*
 * Combines the settings a block was taken at with the published panel, giving one set for decoding
 * and one that shows whether measurements still belong together. Both functions work from their
 * arguments alone.
 */
#include "session/PanelState.h"

namespace qv {

DecodeSettings DecodeSettingsOf(const PanelState& published, const SettingsFrameInput& taken, bool applyZeroOffsets) {
    DecodeSettings s;
    for (int c = 0; c < kChannelCount; ++c) {
        s.channels[c].voltsIndex = taken.channels[c].voltsIndex;
        s.channels[c].dcCoupling = taken.channels[c].dcCoupling;
        s.channels[c].zeroOffsets = published.zeroOffsets[c];
    }
    s.firmwareVersion = published.firmwareVersion;
    s.applyZeroOffsets = applyZeroOffsets;
    s.timeBaseIndex = taken.timeBaseIndex;
    s.spectrumWindow = published.spectrumWindow;
    s.spectrumAveraging = published.spectrumAveraging;
    return s;
}

MeasuredSettings MeasuredSettingsOf(const PanelState& published, const SettingsFrameInput& taken) {
    MeasuredSettings m;
    // Kept as the computed frame, so two inputs that yield equal frames count as the same
    // settings.
    m.frame = ComputeSettingsFrame(taken);
    for (int c = 0; c < kChannelCount; ++c) {
        m.on[c] = published.front.channels[c].on;
        m.invert[c] = published.front.channels[c].invert;
    }
    return m;
}

}  // namespace qv
