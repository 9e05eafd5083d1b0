/*
 * Looks up probe factors in one small table and words a channel's scale as it reads at the probe's
 * tip. Factors and texts from outside are matched against the table first, and the labels and
 * export comments build on that check.
 */
#include "model/ProbeFactors.h"

#include <cmath>
#include <cstdio>

#include "model/VoltsScales.h"

namespace qv {
namespace {

// Each label is two literals because a hex escape takes in every hex digit after it: joined, the
// "1" would become part of \x97.
const ProbeFactor kProbeFactors[kProbeFactorCount] = {
    // factor  label           key
    {1,        "\xC3\x97" "1",   "1"},
    {10,       "\xC3\x97" "10",  "10"},
    {100,      "\xC3\x97" "100", "100"},
};

}  // namespace

const ProbeFactor& ProbeFactorAt(int row) {
    // A row outside the table gives the x1 row.
    return kProbeFactors[row >= 0 && row < kProbeFactorCount ? row : 0];
}

bool IsProbeFactor(int factor) {
    for (const ProbeFactor& p : kProbeFactors)
        if (p.factor == factor) return true;
    return false;
}

int ProbeFactorOrOne(int factor) { return IsProbeFactor(factor) ? factor : kDefaultProbe; }

int ProbeFactorFromText(const std::string& text) {
    std::string digits = text;
    // Drops one leading x only, and the rest must equal a key exactly: "X10" gives 10, while
    // "xx10" and "010" give 0.
    if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) digits.erase(0, 1);
    for (const ProbeFactor& p : kProbeFactors)
        if (digits == p.key) return p.factor;
    return 0;
}

std::string ProbeVoltsLabel(int voltsIndex, int factor) {
    const VoltsScale& scale = NearestVoltsScale(voltsIndex);
    // GND has 0 volts per division, so it keeps its own label at any factor.
    if (factor == 1 || !IsProbeFactor(factor) || !(scale.voltsPerDiv > 0)) return scale.label;
    // In whole millivolts, so 0.1 V x 10 reads "1 V/div", not a rounding.
    const long millivolts = std::lround(scale.voltsPerDiv * 1000) * factor;
    char text[32];
    if (millivolts >= 1000)
        std::snprintf(text, sizeof text, "%g V/div", static_cast<double>(millivolts) / 1000);
    else
        std::snprintf(text, sizeof text, "%ld mV/div", millivolts);
    return text;
}

std::string ProbeComment(int voltsIndex, int factor) {
    // The index is checked here because the label function would take the nearest scale for one
    // out of range.
    if (factor == kDefaultProbe || !IsProbeFactor(factor) || !IsVoltsIndex(voltsIndex) || !(VoltsPerDiv(voltsIndex) > 0))
        return std::string();
    return ", probe x" + std::to_string(factor) + " (" + ProbeVoltsLabel(voltsIndex, factor) + " at its tip)";
}

}  // namespace qv
