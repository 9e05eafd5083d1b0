#pragma once
// The measurement cursors: X1/X2 columns and Y1/Y2 rows with their handles,
// and the Cursor box of the status strip with time, frequency and voltage.
#include "screen/DrawSurface.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

HitRect DrawYCursor(DrawSurface& s, const char* label, int row, Rgb colour, bool grabbed);
HitRect DrawXCursor(DrawSurface& s, const char* label, int column, Rgb colour, bool grabbed);

// Drawn while the X or the Y cursor toggle is pressed.
void DrawCursorBox(DrawSurface& s, const ScreenSnapshot& snap, double timeBaseValue);

// The volts per division that scale the voltage readout of a cursor channel
// (0 CH1, 1 CH2).
double CursorVoltsPerDiv(const ScreenSnapshot& snap, int channel);

}  // namespace qv
