#pragma once
// A sigrok session (.sr, the zip container PulseView and sigrok-cli open) of
// the export: the entries "version" ("2") and "metadata" (the sample rate
// and the two analog channels by their names) and each channel's samples in
// volts as 32-bit little-endian floats, "analog-1-1-1" for CH1 and
// "analog-1-2-1" for CH2, at the log's pair rate rounded to the hertz (the
// WAV's rate). The samples go to temporary files as they come; libzip makes
// the archive from them at Finish, straight into the sink, holding one
// channel's entry (4 bytes a pair) until its header is final.
// Entries are stored, not compressed (floats of a scope's levels gain
// little), and carry a fixed time, so one log always gives the same file.
//
// Toolkit-free. Thread-compatible: one writer per thread.
#include <memory>
#include <string>

#include "export/ByteSink.h"
#include "export/SampleWriter.h"

namespace qv {

// The "metadata" entry of an export with this header.
std::string SigrokMetadata(const ExportHeader& header);

std::unique_ptr<SampleWriter> MakeSigrokSampleWriter(ByteSink& sink);

}  // namespace qv
