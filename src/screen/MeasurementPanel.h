#pragma once
// The measurement panel: a table in the graticule's top right corner with a
// row per measurement and a column per shown channel, drawn over a black
// ground so the traces beneath do not run through the figures.
#include <string>
#include <vector>

#include "screen/DrawSurface.h"

namespace qv {

struct MeasurementPanelText {
    std::vector<std::string> labels;  // one per row
    // A column per channel; empty when the channel is not shown.
    std::vector<std::string> ch1, ch2;
};

// Left, top and size of the panel (for tests and for what it covers).
constexpr int kMeasurementPanelX = 318, kMeasurementPanelY = 32;
constexpr int kMeasurementPanelWidth = 190;
constexpr int kMeasurementRowHeight = 11;
int MeasurementPanelHeight(const MeasurementPanelText& text);

void DrawMeasurementPanel(DrawSurface& s, const MeasurementPanelText& text, Rgb ch1, Rgb ch2, Rgb frame);

}  // namespace qv
