#pragma once
// The partial refresh of the settings record after each settings frame sent
// to the instrument: only the fields the frame depends on follow the front
// panel; colours, invert, FFT, math and cursor fields change only with a
// full save.
#include <cstdint>

#include "mainwindow/PanelState.h"
#include "settings/SettingsRecord.h"

namespace qv {

// Copies ch1On, ch1Ac, ch1Volts, ch2On, ch2Ac, ch2Volts, timeBase,
// triggerRising and triggerSource from the published front panel.
void RefreshFrameFields(SettingsRecord& record, const PanelState& panel);

// Microseconds per recorded sample pair at a time-base index (its entry in
// model/TimeBases.h); 0 at the faster time bases, which cannot record.
std::int32_t RecordTimeStep(int timeBaseIndex);

}  // namespace qv
