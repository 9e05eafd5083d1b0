/*
 * Draws the cursor lines with their handles and the box that reads the distance between each pair.
 * The two cursor functions return the rectangle they drew as the handle, so the area to grab
 * matches the picture. Every function sets its own pen, font and text colour before using them and
 * does not restore the earlier ones.
 */
#include "screen/Cursors.h"

#include "screen/ReadoutText.h"
#include "screen/ScreenStyle.h"
#include "screen/ScreenTables.h"

namespace qv {

HitRect DrawYCursor(DrawSurface& s, const char* label, int row, Rgb colour, bool grabbed) {
    s.SetPen(colour, MarkerPenWidth(grabbed), PenStyle::Solid);
    // 15 rows from row - 7 centre the handle on its line, to the right of where the line ends.
    const HitRect handle{535, row - 7, 25, 15, true};
    s.DrawRectangle(handle.x, handle.y, handle.width, handle.height);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(label, 540, row - 7);
    // The line is always one wide; grabbed affects the handle's pen alone.
    s.SetPen(colour, 1, PenStyle::Solid);
    s.DrawLine(10, row, 509, row);
    return handle;
}

HitRect DrawXCursor(DrawSurface& s, const char* label, int column, Rgb colour, bool grabbed) {
    s.SetPen(colour, MarkerPenWidth(grabbed), PenStyle::Solid);
    // The handle's left edge is the cursor column.
    const HitRect handle{column, 10, 25, 15, true};
    s.DrawRectangle(handle.x, handle.y, handle.width, handle.height);
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(label, column + 5, 10);
    s.SetPen(colour, 1, PenStyle::Solid);
    // Starts at row 30, below the handle, which begins at row 10 and is 15 high.
    s.DrawLine(column, 30, column, 329);
    return handle;
}

double CursorVoltsPerDiv(const ScreenSnapshot& snap, int channel) {
    return ProbeVoltsPerDiv(snap.channels[channel == 1 ? 1 : 0]);
}

void DrawCursorBox(DrawSurface& s, const ScreenSnapshot& snap, double timeBaseValue) {
    const Rgb colour = snap.colours[DisplayColour::Cursor];
    s.SetPen(colour, kFramePenWidth, PenStyle::Solid);
    s.DrawRectangle(346, 345, 164, 45);
    s.SetFont(StripFont(snap.courierFace));
    s.SetTextColour(colour);
    s.DrawText("Cursor", 351, 345);
    s.DrawText(snap.cursorChannelLabel, 426, 345);
    // The difference keeps its sign: X1 at 110 and X2 at 210 pass -100. Each readout has its own
    // fixed row, so switching one off does not move the other.
    if (snap.cursorXOn)
        s.DrawText(CursorTimeText(static_cast<double>(snap.cursorX1) - snap.cursorX2, timeBaseValue), 351, 357);
    if (snap.cursorYOn)
        s.DrawText(CursorVoltageText(static_cast<double>(snap.cursorY1) - snap.cursorY2,
                                     CursorVoltsPerDiv(snap, snap.cursorChannel)),
                   351, 369);
}

}  // namespace qv
