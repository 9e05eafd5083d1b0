#pragma once
// The measurement panel with statistics: for each shown channel a block
// headed by its name, a row per measurement with the current value and the
// mean, minimum, maximum and count since the statistics last started over.
// It stands where the plain panel stands, grown to the left, over a black
// ground.
#include <array>
#include <string>
#include <vector>

#include "model/FrontPanel.h"
#include "screen/DisplayColours.h"
#include "screen/DrawSurface.h"
#include "screen/MeasurementPanel.h"

namespace qv {

struct StatisticsRowText {
    std::string current, mean, minimum, maximum, count;
};

struct StatisticsPanelText {
    std::vector<std::string> labels;  // one per row
    // A block per channel; empty when the channel is not shown.
    std::array<std::vector<StatisticsRowText>, kChannelCount> channels;
};

constexpr int kStatisticsPanelWidth = 300;
// The right edge is the plain panel's.
constexpr int kStatisticsPanelX = kMeasurementPanelX + kMeasurementPanelWidth - kStatisticsPanelWidth;
constexpr int kStatisticsPanelY = kMeasurementPanelY;
int StatisticsPanelHeight(const StatisticsPanelText& text);

// The names and figures in each channel's colour, the labels, the column
// titles and the frame in frame.
// top: the panel's top row, kStatisticsPanelY or lower (below a banner).
void DrawStatisticsPanel(DrawSurface& s, const StatisticsPanelText& text, const DisplayColours& colours, Rgb frame,
                         int top = kStatisticsPanelY);

}  // namespace qv
