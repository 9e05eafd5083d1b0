#pragma once
// NumPy's .npy file of the export: one array of shape (pairs, 3), a row per
// sample pair holding its time in seconds and CH1's and CH2's volts, as
// little-endian 64-bit floats (or 32-bit ones, ExportOptions::float32), so
// numpy.load gives the table without any parsing. The header states the
// shape, so the pair count is given up front, as for the WAV; memory stays
// at one output buffer whatever the length.
//
// Toolkit-free. Thread-compatible: one writer per thread.
#include <cstddef>
#include <memory>
#include <string>

#include "export/ByteSink.h"
#include "export/SampleWriter.h"

namespace qv {

// The header of such an array: the magic, version 1.0, its length and the
// dict padded with spaces to a multiple of 64 bytes in all.
std::string NpyHeader(std::uint64_t rows, bool float32);

std::unique_ptr<SampleWriter> MakeNpySampleWriter(ByteSink& sink, const ExportOptions& options = {});

}  // namespace qv
