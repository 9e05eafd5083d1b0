#pragma once
// XY mode: CH2 against CH1 sample by sample, each channel at its own V/div
// about the graticule's centre, and the graticule labelled in volts of each
// channel (CH1 along the bottom, CH2 up the left).
#include <string>

#include "screen/DisplayColours.h"
#include "screen/DrawSurface.h"

namespace qv {

struct XyPoint {
    int x = 0, y = 0;
};

// Where a pair of screen values (50 units a division above each channel's
// zero, inverted channels mirrored) stands: CH1 across from the centre
// column 260, CH2 up from the centre row 180, held to the graticule.
XyPoint XyPosition(int ch1, int ch2, bool ch1Inverted, bool ch2Inverted);

// The label of a division line `divisions` away from the centre at a scale:
// "0", "2 V", "-500 mV"; empty at "GND".
std::string XyDivisionLabel(int divisions, double voltsPerDiv);

// The division labels in each channel's colour and "XY" in the top left.
void DrawXyLabels(DrawSurface& s, double ch1VoltsPerDiv, double ch2VoltsPerDiv, Rgb ch1, Rgb ch2);

// n pairs as lines between neighbours (vector styles) or 2 x 2 dots (dot
// style), in the pen the caller set.
void DrawXyTrace(DrawSurface& s, const int* ch1, const int* ch2, int n, bool ch1Inverted, bool ch2Inverted,
                 int drawStyle);

// Where the labels stand (tests).
constexpr int kXyBottomLabelY = 331;
constexpr int kXyLeftLabelX = 12;

}  // namespace qv
