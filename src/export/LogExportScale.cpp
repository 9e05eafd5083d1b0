#include "export/LogExportScale.h"

#include "export/WavWriter.h"
#include "screen/ScreenTables.h"
#include "settings/SettingsRefresh.h"

namespace qv {

CsvScale CsvScaleOf(const SettingsRecord& record) {
    CsvScale scale;
    scale.microsecondsPerPair = RecordTimeStep(record.timeBase);
    scale.ch1MillivoltsPerUnit = MillivoltsPerScreenUnit(record.ch1Volts);
    scale.ch2MillivoltsPerUnit = MillivoltsPerScreenUnit(record.ch2Volts);
    return scale;
}

std::uint32_t WavSampleRateOf(const SettingsRecord& record) { return WavSampleRate(RecordTimeStep(record.timeBase)); }

}  // namespace qv
