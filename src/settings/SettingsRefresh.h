#pragma once
// The partial refresh of the settings record after each settings frame sent
// to the instrument: only the fields the frame depends on follow the front
// panel; colours, invert, FFT, math and cursor fields change only with a
// full save.
#include <cstdint>

#include "model/FrontPanel.h"
#include "settings/SettingsRecord.h"

namespace qv {

// Copies each channel's on, AC and volts fields, timeBase, triggerRising and
// triggerSource from the front panel.
void RefreshFrameFields(SettingsRecord& record, const FrontPanel& panel);

// Microseconds per recorded sample pair at a time-base index (its entry in
// model/TimeBases.h); 0 at the faster time bases, which cannot record.
std::int32_t RecordTimeStep(int timeBaseIndex);

}  // namespace qv
