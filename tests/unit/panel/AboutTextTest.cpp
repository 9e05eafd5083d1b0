/*
 * Compares two display strings with literals: the firmware line chosen by version code, and the
 * description built from platform, version and build date.
 */
#include "panel/AboutText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A known code is a hundred times the major number plus the minor, so 110 reads 1.10. Matching is
// exact: 111 and 211 lie next to known codes and still give the not connected text, as 0 and -1
// do.
TEST(AboutText, VersionTextNamesEveryKnownFirmware) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {100, "Quarvix ver 1.00 connected"}, {101, "Quarvix ver 1.01 connected"},
        {110, "Quarvix ver 1.10 connected"}, {120, "Quarvix ver 1.20 connected"},
        {200, "Quarvix ver 2.00 connected"}, {201, "Quarvix ver 2.01 connected"},
        {210, "Quarvix ver 2.10 connected"}, {-1, "Quarvix not connected"},
        {0, "Quarvix not connected"},        {111, "Quarvix not connected"},
        {211, "Quarvix not connected"},
    };
    for (const auto& c : cases) EXPECT_STREQ(qv::AboutVersionText(c.code), c.text) << c.code;
}

TEST(AboutText, DescriptionNamesThePlatformVersionAndBuildAndNoVendorPage) {
    const std::string text = qv::AboutDescription("Linux", "1.0.0", "21 Dec 2026");
    EXPECT_EQ(text, "Quarvix for \nLinux \nver: 1.0.0\nbuild: 21 Dec 2026\n\nBluetooth/USB oscilloscope\n");
    EXPECT_EQ(text.find("www"), std::string::npos);
    EXPECT_EQ(text.find("http"), std::string::npos);
}

}  // namespace
