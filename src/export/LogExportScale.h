#pragma once
// The CSV and WAV scales of a log, from the settings record embedded in it:
// the time per pair of its time base and the volts per screen unit of each
// channel's V/div. One place for both, so every export of a log (the
// converter, the analyser) gives the same numbers.
#include <cstdint>

#include "export/CsvWriter.h"
#include "export/SampleWriter.h"
#include "model/ProbeFactors.h"
#include "settings/SettingsRecord.h"

namespace qv {

CsvScale CsvScaleOf(const SettingsRecord& record);
// The WAV's frames per second: the log's pairs per second.
std::uint32_t WavSampleRateOf(const SettingsRecord& record);
// The export header of such a log: its time step and each channel's name
// and volts (the same numbers as CsvScaleOf, times each channel's probe
// factor: volts at the tip); the caller adds the pair count and the
// comments.
ExportHeader ExportHeaderOf(const SettingsRecord& record, const ProbeFactors& probes = kNoProbes);

}  // namespace qv
