#include "panel/AboutText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

TEST(AboutText, DescriptionNamesTheProgramAndNoVendorPage) {
    const std::string text = qv::AboutDescription();
    EXPECT_EQ(text.rfind("Quarvix for \nWindows \nver: 1.10\nbuild: 11.jul.2016.\n\n"
                         "Bluetooth/USB oscilloscope\n", 0), 0u);
    EXPECT_EQ(text.find("www"), std::string::npos);
    EXPECT_EQ(text.find("http"), std::string::npos);
}

}  // namespace
