/*
 * Lays out and draws the measurement table from texts that are already formatted. The height
 * follows from the number of labels and the left edge from the number of reference columns in use,
 * and the drawing takes both from the same functions that callers can ask. It paints from back to
 * front: black ground, frame, column headings, then the rows.
 */
#include "screen/MeasurementPanel.h"

#include "screen/ChannelLooks.h"
#include "screen/ScreenStyle.h"

namespace qv {
namespace {

constexpr int kLabelX = 4;

}  // namespace

int MeasurementPanelHeight(const MeasurementPanelText& text) {
    // The extra row is for the headings: 10 labels give 11 * 11 + 4 = 125 pixels.
    return static_cast<int>(text.labels.size() + 1) * kMeasurementRowHeight + 4;
}

namespace {

int ReferenceColumnsShown(const MeasurementPanelText& text) {
    int n = 0;
    for (const std::vector<std::string>& column : text.referenceColumns) n += column.empty() ? 0 : 1;
    return n;
}

}  // namespace

int MeasurementPanelLeft(const MeasurementPanelText& text) {
    // One reference held moves the left edge from 318 to 248.
    return kMeasurementPanelX - ReferenceColumnsShown(text) * kReferenceColumnWidth;
}

void DrawMeasurementPanel(DrawSurface& s, const MeasurementPanelText& text, const DisplayColours& colours, Rgb frame,
                          int top) {
    // The references' columns come after the channels', and the panel grows
    // to the left to make room for them: its right edge stays by the
    // graticule's.
    const int x = MeasurementPanelLeft(text), y = top;
    // The right edge stays at 318 + 190 = 508, so one reference makes the width 260.
    const int width = kMeasurementPanelX + kMeasurementPanelWidth - x;
    const int height = MeasurementPanelHeight(text);
    s.FillRectangle(x, y, width, height, Rgb{0, 0, 0});
    // FillRectangle leaves the working pen black, so the frame's colour must be set after it.
    s.SetPen(frame, 1, PenStyle::Solid);
    s.DrawRectangle(x, y, width, height);
    std::array<int, kReferenceCount> referenceX{};
    // References start right of the channels' 190 pixels and close up: if only the second is held,
    // it takes the first place.
    int next = kMeasurementPanelWidth;
    for (int r = 0; r < kReferenceCount; ++r) {
        if (text.referenceColumns[r].empty()) continue;
        referenceX[r] = x + next;
        next += kReferenceColumnWidth;
    }
    const int channelLeft = x;
    s.SetFont(MarkerFont());
    for (int c = 0; c < kChannelCount; ++c) {
        if (text.columns[c].empty()) continue;
        s.SetTextColour(colours[kChannelLooks[c].colour]);
        s.DrawText(kChannelLooks[c].name, channelLeft + kChannelLooks[c].measurementColumnX, y + 1);
    }
    for (int r = 0; r < kReferenceCount; ++r) {
        if (text.referenceColumns[r].empty()) continue;
        s.SetTextColour(colours[ReferenceColour(r)]);
        s.DrawText(ReferenceName(r), referenceX[r], y + 1);
    }
    for (std::size_t row = 0; row < text.labels.size(); ++row) {
        // Row 0 lies below the headings: with y at 32 its text starts at 44.
        const int ty = y + 1 + static_cast<int>(row + 1) * kMeasurementRowHeight;
        s.SetTextColour(frame);
        s.DrawText(text.labels[row], x + kLabelX, ty);
        for (int c = 0; c < kChannelCount; ++c) {
            // A column shorter than the labels leaves its remaining cells blank.
            if (row >= text.columns[c].size()) continue;
            s.SetTextColour(colours[kChannelLooks[c].colour]);
            s.DrawText(text.columns[c][row], channelLeft + kChannelLooks[c].measurementColumnX, ty);
        }
        for (int r = 0; r < kReferenceCount; ++r) {
            if (row >= text.referenceColumns[r].size()) continue;
            s.SetTextColour(colours[ReferenceColour(r)]);
            s.DrawText(text.referenceColumns[r][row], referenceX[r], ty);
        }
    }
}

}  // namespace qv
