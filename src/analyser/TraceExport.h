#pragma once
// The analyser's export of a file it opened that is not a log (a CSV, NumPy
// or sigrok export read back): its screen values through the writer of a
// format of the export table, whole or pairs [first, end), with the V/div
// and step it was loaded with and the file's comment lines. A log's own
// exports go through export/LogExport, from the log. Toolkit-free.
#include <cstddef>
#include <string>

#include "export/LogExport.h"

namespace qv {

class AnalysedLog;

// Writes one output (a row of ExportFormats() with its options) of pairs
// [first, end) of log; the file appears whole on success, or not at all.
ExportOutcome ExportAnalysedValues(const AnalysedLog& log, const ExportOutput& output, std::size_t first,
                                   std::size_t end);

}  // namespace qv
