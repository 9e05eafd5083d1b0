/*
 * Lays out the statistics table as one block per channel that has rows: a header line, then a line
 * per label. The height and the drawing follow the same rule, labels + 1 lines to a block, so the
 * ground and frame drawn first fit the text laid over them. A running y carries the position from
 * block to block.
 */
#include "screen/StatisticsPanel.h"

#include <iterator>

#include "screen/ChannelLooks.h"
#include "screen/ScreenStyle.h"

namespace qv {
namespace {

constexpr int kLabelX = 4;
// Left edges of the columns, from the panel's left edge: current, mean,
// minimum, maximum, count.
constexpr int kColumnX[] = {52, 104, 156, 208, 261};
constexpr const char* kColumnTitles[] = {"Now", "Mean", "Min", "Max", "N"};

int ShownBlocks(const StatisticsPanelText& text) {
    int shown = 0;
    for (const auto& rows : text.channels)
        if (!rows.empty()) ++shown;
    return shown;
}

}  // namespace

int StatisticsPanelHeight(const StatisticsPanelText& text) {
    // The extra line is the block's header: 3 labels and two shown channels give (3 + 1) * 2 = 8
    // rows. With no channel shown only the margin of 4 remains.
    const int rows = static_cast<int>(text.labels.size() + 1) * ShownBlocks(text);
    return rows * kMeasurementRowHeight + 4;
}

void DrawStatisticsPanel(DrawSurface& s, const StatisticsPanelText& text, const DisplayColours& colours, Rgb frame,
                         int top) {
    const int x = kStatisticsPanelX;
    const int height = StatisticsPanelHeight(text);
    s.FillRectangle(x, top, kStatisticsPanelWidth, height, Rgb{0, 0, 0});
    s.SetPen(frame, 1, PenStyle::Solid);
    s.DrawRectangle(x, top, kStatisticsPanelWidth, height);
    s.SetFont(MarkerFont());
    int y = top + 1;
    for (int c = 0; c < kChannelCount; ++c) {
        const std::vector<StatisticsRowText>& rows = text.channels[c];
        if (rows.empty()) continue;
        const Rgb colour = colours[kChannelLooks[c].colour];
        s.SetTextColour(colour);
        s.DrawText(kChannelLooks[c].name, x + kLabelX, y);
        s.SetTextColour(frame);
        for (std::size_t k = 0; k < std::size(kColumnTitles); ++k) s.DrawText(kColumnTitles[k], x + kColumnX[k], y);
        y += kMeasurementRowHeight;
        for (std::size_t row = 0; row < text.labels.size(); ++row, y += kMeasurementRowHeight) {
            s.SetTextColour(frame);
            s.DrawText(text.labels[row], x + kLabelX, y);
            // A block with fewer rows than labels keeps its bare label, and y still advances in
            // the loop header, so the next block starts where the height expects it.
            if (row >= rows.size()) continue;
            const StatisticsRowText& r = rows[row];
            const std::string* cells[] = {&r.current, &r.mean, &r.minimum, &r.maximum, &r.count};
            s.SetTextColour(colour);
            for (std::size_t k = 0; k < std::size(cells); ++k) s.DrawText(*cells[k], x + kColumnX[k], y);
        }
    }
}

}  // namespace qv
