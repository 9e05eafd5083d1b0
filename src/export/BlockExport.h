#pragma once
// A block the instrument captured, as every program that exports one writes
// it: quarvix-cli's captures and the main window's Export of the shown
// block. The session's store holds each channel's screen values (pixels
// above its zero line), pair 0 being the block's length bytes and the
// instrument's pairs following it; volts are value * the millivolts of a
// screen unit at the V/div the block was taken at (model/SampleGeometry.h),
// as the window's readouts read them, and the time step is the time base's
// capture rate. The comment lines name the settings and the instrument.
//
// Toolkit-free.
#include <string>

#include "device/Protocol.h"
#include "dsp/Reconstruction.h"
#include "export/SampleWriter.h"
#include "model/FrontPanel.h"
#include "model/ProbeFactors.h"

namespace qv {

// The pairs of a block the instrument sent: from pair 1 on.
constexpr int kFirstBlockPair = 1;
constexpr int kPairsPerBlock = kBlockPairs - kFirstBlockPair;

// Whether blocks of that time base can be exported as the instrument took
// them, one row per pair at a whole number of microseconds (the writers'
// unit): not at the stretched time bases, whose trace the program makes,
// nor at the roll time bases, which send a scrolling display rather than
// blocks.
bool BlockExportable(int timeBaseIndex);

// The header of blocks taken at these settings (pairCount left 0): the
// time step, each channel's volts per screen unit, and comment lines whose
// first is firstComment, then the time base, the channels (panel gives
// what the settings frame does not: on, inverted), the trigger, the
// instrument's identification and calibration file. Through probes
// (model/ProbeFactors.h) each channel's volts and the trigger level are at
// the probe's tip, and the channel's comment names the probe.
ExportHeader CapturedBlockHeader(const SettingsFrameInput& taken, const FrontPanel& panel, const std::string& idText,
                                 const std::string& calFileName, const std::string& firstComment,
                                 const ProbeFactors& probes = kNoProbes);

}  // namespace qv
