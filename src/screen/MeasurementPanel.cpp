#include "screen/MeasurementPanel.h"

#include "screen/ScreenStyle.h"

namespace qv {
namespace {

constexpr int kLabelX = 4, kCh1X = 50, kCh2X = 120;

}  // namespace

int MeasurementPanelHeight(const MeasurementPanelText& text) {
    return static_cast<int>(text.labels.size() + 1) * kMeasurementRowHeight + 4;
}

void DrawMeasurementPanel(DrawSurface& s, const MeasurementPanelText& text, Rgb ch1, Rgb ch2, Rgb frame) {
    const int x = kMeasurementPanelX, y = kMeasurementPanelY;
    const int height = MeasurementPanelHeight(text);
    s.FillRectangle(x, y, kMeasurementPanelWidth, height, Rgb{0, 0, 0});
    s.SetPen(frame, 1, PenStyle::Solid);
    s.DrawRectangle(x, y, kMeasurementPanelWidth, height);
    s.SetFont(MarkerFont());
    if (!text.ch1.empty()) {
        s.SetTextColour(ch1);
        s.DrawText("CH1", x + kCh1X, y + 1);
    }
    if (!text.ch2.empty()) {
        s.SetTextColour(ch2);
        s.DrawText("CH2", x + kCh2X, y + 1);
    }
    for (std::size_t row = 0; row < text.labels.size(); ++row) {
        const int ty = y + 1 + static_cast<int>(row + 1) * kMeasurementRowHeight;
        s.SetTextColour(frame);
        s.DrawText(text.labels[row], x + kLabelX, ty);
        if (row < text.ch1.size()) {
            s.SetTextColour(ch1);
            s.DrawText(text.ch1[row], x + kCh1X, ty);
        }
        if (row < text.ch2.size()) {
            s.SetTextColour(ch2);
            s.DrawText(text.ch2[row], x + kCh2X, ty);
        }
    }
}

}  // namespace qv
