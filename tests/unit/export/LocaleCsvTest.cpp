// The windows' CSV default: what a spreadsheet of the user's locale reads
// as columns of numbers.
#include <gtest/gtest.h>

#include "export/CsvWriter.h"
#include "export/LocaleCsv.h"

namespace {

TEST(LocaleCsv, ADecimalCommaTakesSemicolonsAndEveryOtherMarkTheDefaults) {
    const struct {
        char mark;
        char separator, decimal;
    } cases[] = {
        {',', ';', ','},  // de_DE, fr_FR, es_ES
        {'.', ',', '.'},  // en_US, C
        {'\0', ',', '.'}, // an unknown locale
        {';', ',', '.'},
        {'\'', ',', '.'},
    };
    for (const auto& c : cases) {
        const qv::ExportOptions o = qv::LocaleExportOptions(c.mark);
        EXPECT_EQ(o.separator, c.separator) << c.mark;
        EXPECT_EQ(o.decimal, c.decimal) << c.mark;
        EXPECT_FALSE(o.float32);
        // Always a table that reads back.
        qv::CsvOptions csv;
        csv.separator = o.separator;
        csv.decimal = o.decimal;
        EXPECT_TRUE(qv::CsvOptionsReadable(csv)) << c.mark;
    }
}

}  // namespace
