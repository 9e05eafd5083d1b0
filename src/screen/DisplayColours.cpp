/*
 * Supplies the starting colours and picks a readable caption colour for a tab.
 */
#include "screen/DisplayColours.h"

namespace qv {

DisplayColours DefaultDisplayColours() {
    // An entry not set below would stay black, the default of Rgb, so a new DisplayColour needs
    // its line here.
    DisplayColours c;
    c[DisplayColour::Ch1] = {255, 0, 0};
    c[DisplayColour::Ch1Spectrum] = {255, 0, 0};
    c[DisplayColour::Ch2] = {0, 128, 255};
    c[DisplayColour::Ch2Spectrum] = {0, 128, 255};
    c[DisplayColour::Math] = {0, 192, 0};
    c[DisplayColour::Trigger] = {100, 180, 180};
    c[DisplayColour::Time] = {64, 128, 128};
    c[DisplayColour::Cursor] = {100, 180, 180};
    c[DisplayColour::X1] = {100, 180, 180};
    c[DisplayColour::X2] = {100, 180, 180};
    c[DisplayColour::Y1] = {100, 180, 180};
    c[DisplayColour::Y2] = {100, 180, 180};
    // Apart from every channel's and cursor's colour, and from the faded
    // blocks of persistence.
    c[DisplayColour::RefA] = {255, 200, 0};
    c[DisplayColour::RefB] = {230, 110, 255};
    return c;
}

Rgb CaptionColourOn(const Rgb& tab) {
    // The weights add up to 1000, keeping the result within 0 to 255. The default trigger colour
    // gives 156 and a white caption, RefB gives 162 and a black one.
    const int brightness = (299 * tab.r + 587 * tab.g + 114 * tab.b) / 1000;
    return brightness >= 160 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

}  // namespace qv
