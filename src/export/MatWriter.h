#pragma once
// A MATLAB level 5 MAT-file of the export, through matio: the column
// vectors t (seconds), ch1 and ch2 (volts) as doubles, and a struct
// "settings" with the scalars time_step_s, sample_rate_Hz, ch1_V_per_unit
// and ch2_V_per_unit and the comment lines in one char row, "comments"
// (lines joined by line ends). load('run.mat') in MATLAB or Octave and
// scipy.io.loadmat read it.
//
// matio writes a variable from memory whole, so the channels are held until
// Finish, 16 bytes a pair (an hour's log at 2.5 ms/div: some 230 MB); a
// variable of a level 5 file holds at most 2 GiB, which NotInFormat refuses
// at Begin. The file's header text is fixed, so one log gives the same file.
//
// Toolkit-free. Thread-compatible: one writer per thread.
#include <cstdint>
#include <memory>

#include "export/ByteSink.h"
#include "export/SampleWriter.h"

namespace qv {

// Pairs whose doubles fit one variable of a level 5 file.
constexpr std::uint64_t kMatMaxPairs = 0x7FFFFFFFull / 8;

std::unique_ptr<SampleWriter> MakeMatSampleWriter(ByteSink& sink);

}  // namespace qv
