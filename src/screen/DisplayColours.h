#pragma once
// The display colours of the scope screen. The first twelve are each the
// background colour of a front-panel button, read at the moment of drawing;
// the reference traces' two have no button and are kept in the view options
// (the settings record has no room for them). This is the plain copy a
// render works from.
#include <cstdint>

namespace qv {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

enum class DisplayColour {
    Ch1,          // m_ch1Tab
    Ch1Spectrum,  // m_ch1FftStrip
    Ch2,          // m_ch2Tab
    Ch2Spectrum,  // m_ch2FftStrip
    Math,         // m_mathTab
    Trigger,      // m_triggerTab
    Time,         // m_timeTab
    Cursor,       // m_cursorTab
    X1,           // m_cursorXStrip
    X2,           // m_cursorX2Strip
    Y1,           // m_cursorYStrip
    Y2,           // m_cursorY2Strip
    RefA,         // the view options' refAColour
    RefB,         // the view options' refBColour
    Count
};

struct DisplayColours {
    Rgb colour[static_cast<int>(DisplayColour::Count)];
    const Rgb& operator[](DisplayColour c) const { return colour[static_cast<int>(c)]; }
    Rgb& operator[](DisplayColour c) { return colour[static_cast<int>(c)]; }
};

// The colours the buttons are created with.
DisplayColours DefaultDisplayColours();

// The caption colour that reads on a tab of this colour: black on a light
// tab (a yellow channel), white on the others, the default tabs included.
// Light is a perceived brightness (0.299 R + 0.587 G + 0.114 B) of 160 or
// more.
Rgb CaptionColourOn(const Rgb& tab);

}  // namespace qv
