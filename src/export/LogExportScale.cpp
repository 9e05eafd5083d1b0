/*
 * Turns the codes of a settings record into export scales. CsvScaleOf looks up the time step and
 * each channel's millivolts per unit; ExportHeaderOf starts from its result, so the two cannot
 * drift apart.
 */
#include "export/LogExportScale.h"

#include "export/WavWriter.h"
#include "model/SampleGeometry.h"
#include "settings/SettingsRefresh.h"

namespace qv {

CsvScale CsvScaleOf(const SettingsRecord& record) {
    CsvScale scale;
    scale.microsecondsPerPair = RecordTimeStep(record.timeBase);
    const int volts[kChannelCount] = {record.ch1Volts, record.ch2Volts};
    for (int c = 0; c < kChannelCount; ++c) scale.millivoltsPerUnit[c] = MillivoltsPerScreenUnit(volts[c]);
    return scale;
}

// The pair count stays 0, which a writer that checks its count takes literally, so set it before
// Begin.
ExportHeader ExportHeaderOf(const SettingsRecord& record, const ProbeFactors& probes) {
    const CsvScale scale = CsvScaleOf(record);
    ExportHeader header;
    header.microsecondsPerPair = scale.microsecondsPerPair;
    // Whole millivolts still: 100 mV per unit at x100 is 10 V, exact.
    for (int c = 0; c < kChannelCount; ++c)
        header.channels[c].millivoltsPerUnit = scale.millivoltsPerUnit[c] * ProbeFactorOrOne(probes[c]);
    return header;
}

std::uint32_t WavSampleRateOf(const SettingsRecord& record) { return WavSampleRate(RecordTimeStep(record.timeBase)); }

}  // namespace qv
