/*
 * Changes separator and decimal mark together, since a comma cannot serve as both.
 */
#include "export/LocaleCsv.h"

namespace qv {

ExportOptions LocaleExportOptions(char decimalMark) {
    ExportOptions options;
    if (decimalMark == ',') {
        options.separator = ';';
        options.decimal = ',';
    }
    return options;
}

}  // namespace qv
