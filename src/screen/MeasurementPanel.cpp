#include "screen/MeasurementPanel.h"

#include "screen/ChannelLooks.h"
#include "screen/ScreenStyle.h"

namespace qv {
namespace {

constexpr int kLabelX = 4;

}  // namespace

int MeasurementPanelHeight(const MeasurementPanelText& text) {
    return static_cast<int>(text.labels.size() + 1) * kMeasurementRowHeight + 4;
}

void DrawMeasurementPanel(DrawSurface& s, const MeasurementPanelText& text, const DisplayColours& colours, Rgb frame,
                          int top) {
    const int x = kMeasurementPanelX, y = top;
    const int height = MeasurementPanelHeight(text);
    s.FillRectangle(x, y, kMeasurementPanelWidth, height, Rgb{0, 0, 0});
    s.SetPen(frame, 1, PenStyle::Solid);
    s.DrawRectangle(x, y, kMeasurementPanelWidth, height);
    s.SetFont(MarkerFont());
    for (int c = 0; c < kChannelCount; ++c) {
        if (text.columns[c].empty()) continue;
        s.SetTextColour(colours[kChannelLooks[c].colour]);
        s.DrawText(kChannelLooks[c].name, x + kChannelLooks[c].measurementColumnX, y + 1);
    }
    for (std::size_t row = 0; row < text.labels.size(); ++row) {
        const int ty = y + 1 + static_cast<int>(row + 1) * kMeasurementRowHeight;
        s.SetTextColour(frame);
        s.DrawText(text.labels[row], x + kLabelX, ty);
        for (int c = 0; c < kChannelCount; ++c) {
            if (row >= text.columns[c].size()) continue;
            s.SetTextColour(colours[kChannelLooks[c].colour]);
            s.DrawText(text.columns[c][row], x + kChannelLooks[c].measurementColumnX, ty);
        }
    }
}

}  // namespace qv
