/*
 * Copies the frame's settings from the front panel into an existing record, and looks up the
 * recording step of a time base.
 */
#include "settings/SettingsRefresh.h"

namespace qv {

void RefreshFrameFields(SettingsRecord& record, const FrontPanel& panel) {
    for (int i = 0; i < kChannelCount; ++i) {
        const Channel& c = panel.channels[i];
        // Starting from the stored fields keeps the channel's colours, invert and FFT when it is
        // written back.
        ChannelRecord fields = RecordChannel(record, i);
        fields.on = c.on;
        fields.ac = c.coupling == Coupling::Ac;
        fields.volts = c.volts;
        SetRecordChannel(record, i, fields);
    }
    record.timeBase = panel.timeBase;
    record.triggerRising = panel.trigger.edge == TriggerEdge::Rising;
    record.triggerSource = ByteOf(panel.trigger.source);
}

std::int32_t RecordTimeStep(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).recordStep; }

}  // namespace qv
