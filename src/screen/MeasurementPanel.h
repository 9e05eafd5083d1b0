#pragma once
// The measurement panel: a table in the graticule's top right corner with a
// row per measurement and a column per shown channel, drawn over a black
// ground so the traces beneath do not run through the figures.
#include <array>
#include <string>
#include <vector>

#include "model/FrontPanel.h"
#include "screen/DisplayColours.h"
#include "screen/DrawSurface.h"

namespace qv {

struct MeasurementPanelText {
    std::vector<std::string> labels;  // one per row
    // A column per channel; empty when the channel is not shown.
    std::array<std::vector<std::string>, kChannelCount> columns;
};

// Left, top and size of the panel (for tests and for what it covers).
constexpr int kMeasurementPanelX = 318, kMeasurementPanelY = 32;
constexpr int kMeasurementPanelWidth = 190;
constexpr int kMeasurementRowHeight = 11;
int MeasurementPanelHeight(const MeasurementPanelText& text);

// Each channel's column in its own colour, the labels and frame in frame.
// top: the panel's top row, kMeasurementPanelY or lower (below a banner).
void DrawMeasurementPanel(DrawSurface& s, const MeasurementPanelText& text, const DisplayColours& colours, Rgb frame,
                          int top = kMeasurementPanelY);

}  // namespace qv
