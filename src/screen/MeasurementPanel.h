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
#include "screen/ReferenceTrace.h"

namespace qv {

struct MeasurementPanelText {
    std::vector<std::string> labels;  // one per row
    // A column per channel; empty when the channel is not shown.
    std::array<std::vector<std::string>, kChannelCount> columns;
    // The same for REF A and REF B, empty when none is held.
    std::array<std::vector<std::string>, kReferenceCount> referenceColumns;
};

// Left, top and size of the panel (for tests and for what it covers). Each
// reference's column widens it to the left by kReferenceColumnWidth.
constexpr int kMeasurementPanelX = 318, kMeasurementPanelY = 32;
constexpr int kMeasurementPanelWidth = 190;
constexpr int kMeasurementRowHeight = 11;
constexpr int kReferenceColumnWidth = 70;
int MeasurementPanelHeight(const MeasurementPanelText& text);
int MeasurementPanelLeft(const MeasurementPanelText& text);

// Each channel's column in its own colour, the labels and frame in frame.
// top: the panel's top row, kMeasurementPanelY or lower (below a banner).
void DrawMeasurementPanel(DrawSurface& s, const MeasurementPanelText& text, const DisplayColours& colours, Rgb frame,
                          int top = kMeasurementPanelY);

}  // namespace qv
