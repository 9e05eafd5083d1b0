#include "settings/SettingsRefresh.h"

namespace qv {

void RefreshFrameFields(SettingsRecord& record, const PanelState& panel) {
    record.ch1On = panel.ch1OnPressed;
    record.ch1Ac = panel.ch1CouplingPressed;
    record.ch1Volts = panel.ch1VoltsIndex;
    record.ch2On = panel.ch2OnPressed;
    record.ch2Ac = panel.ch2CouplingPressed;
    record.ch2Volts = panel.ch2VoltsIndex;
    record.timeBase = panel.timeBaseIndex;
    record.triggerRising = panel.triggerEdgePressed;
    record.triggerSource = panel.triggerSource;
}

std::int32_t RecordTimeStep(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).recordStep; }

}  // namespace qv
