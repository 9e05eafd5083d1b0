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

std::int32_t RecordTimeStep(int timeBaseIndex) {
    switch (timeBaseIndex) {
        case 12: return 250;
        case 13: return 500;
        case 14: return 400;
        case 15: return 1000;
        case 16: return 2000;
        // Both roll time bases send the instrument one time code and get a
        // pair every 4 ms; logs recorded at "250 ms/div" hold such pairs too.
        case 17: return 4000;
        case 18: return 4000;
        default: return 0;
    }
}

}  // namespace qv
