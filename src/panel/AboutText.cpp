/*
 * Builds the About box's texts as plain strings, without the toolkit. Lookup by firmware code and
 * the list of possible texts read the same table, so a new row reaches both.
 */
#include "panel/AboutText.h"

namespace qv {

std::string AboutDescription(const std::string& platform, const std::string& version,
                             const std::string& buildDate) {
    // The program names no web page of its own, so the description ends
    // with the instrument's kind.
    return "Quarvix for \n" + platform + " \nver: " + version + "\nbuild: " + buildDate +
           "\n\nBluetooth/USB oscilloscope\n";
}

namespace {

struct VersionText {
    int firmwareVersion;
    const char* text;
};

constexpr VersionText kVersionTexts[] = {
    {100, "Quarvix ver 1.00 connected"}, {101, "Quarvix ver 1.01 connected"},
    {110, "Quarvix ver 1.10 connected"}, {120, "Quarvix ver 1.20 connected"},
    {200, "Quarvix ver 2.00 connected"}, {201, "Quarvix ver 2.01 connected"},
    {210, "Quarvix ver 2.10 connected"},
};
constexpr const char* kNotConnectedText = "Quarvix not connected";

}  // namespace

// Only an exact code matches: 201 finds "ver 2.01", while 202 runs through the table to the
// fallback. The result points to a string literal, so callers must not free it.
const char* AboutVersionText(int firmwareVersion) {
    for (const VersionText& v : kVersionTexts)
        if (v.firmwareVersion == firmwareVersion) return v.text;
    return kNotConnectedText;
}

// The fallback is added separately because it has no table row.
std::vector<const char*> AllAboutVersionTexts() {
    std::vector<const char*> texts{kNotConnectedText};
    for (const VersionText& v : kVersionTexts) texts.push_back(v.text);
    return texts;
}

}  // namespace qv
