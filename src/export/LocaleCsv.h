#pragma once
// The CSV a spreadsheet of the user's locale reads as a table: where the
// locale writes a decimal comma, a comma between the columns would split
// every number, so the columns are separated by semicolons and the numbers
// written with the comma. The windows' exports take it; the command lines
// keep the "." and "," of their options' defaults.
#include "export/SampleWriter.h"

namespace qv {

// The export options for a locale whose decimal mark is decimalMark
// (platform/Translation.h's UserDecimalMark): ';' and ',' for a comma,
// the defaults for anything else.
ExportOptions LocaleExportOptions(char decimalMark);

}  // namespace qv
