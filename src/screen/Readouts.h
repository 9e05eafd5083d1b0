#pragma once
// The labelled objects and texts of the scope screen: zero markers, trigger
// marker and level line, POS marker, overview bar, page arrows, time texts,
// status strip, name box and status banner. Draggable objects hand back the
// rectangle they were drawn in.
#include <array>
#include <string>

#include "screen/DrawSurface.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenWindow.h"

namespace qv {

HitRect DrawChannelZeroMarker(DrawSurface& s, const char* label, int zeroY, Rgb colour, bool grabbed);
HitRect DrawMathZeroMarker(DrawSurface& s, int zeroY, Rgb colour, bool grabbed);

// Row of the trigger marker: the level counts from the source channel's zero
// line, mirrored while that channel is inverted.
int TriggerRow(int zeroY, int triggerLevel, bool inverted);
// levelText (the level in volts, may be empty) stands above the level line
// at the graticule's right end.
HitRect DrawTriggerMarker(DrawSurface& s, int row, Rgb sourceColour, Rgb triggerColour, bool grabbed,
                          const std::string& levelText = std::string());

HitRect DrawPosMarker(DrawSurface& s, int hOffset, Rgb colour, bool grabbed);
void DrawOverviewBar(DrawSurface& s, int base, int count, Rgb colour);
// text as it fits in room pixels of the surface's current font: whole, or
// cut short with a full stop ("interp." becomes "int."), or nothing when not
// even one letter fits. A surface that cannot measure keeps it whole.
std::string FitText(DrawSurface& s, const std::string& text, int room);

// Whether a status banner shows, and the row a readout at the graticule's
// top stands on: its own row, or below the banner's band while one shows.
bool BannerShown(const ScreenSnapshot& snap);
int TopReadoutRow(const ScreenSnapshot& snap, int row);
// The page arrows and the time text share their row (30, or below a banner).
HitRect DrawPageRightArrow(DrawSurface& s, Rgb colour, bool pressed, int y = 30);
HitRect DrawPageLeftArrow(DrawSurface& s, Rgb colour, bool pressed, int y = 30);
// The playback position and recording time share one place and face.
void DrawTimeText(DrawSurface& s, const std::string& text, const std::string& courierFace, Rgb colour, int y = 30);

// The five boxes under the graticule (the Cursor box included) and the name
// box beside the overview bar.
// A channel over range (its samples reached the converter's ends or its
// trace left the graticule) says "OVR" where its box says "ON".
// mathVoltsPerDiv names the math trace's scale in its box (0: none).
void DrawStatusStrip(DrawSurface& s, const ScreenSnapshot& snap, double timeBaseValue,
                     const std::array<bool, kChannelCount>& overRange = {}, double mathVoltsPerDiv = 0);
void DrawNameBox(DrawSurface& s, const std::string& courierFace);

void DrawStatusBanner(DrawSurface& s, const ScreenSnapshot& snap);
// The link's health in three small lines left of the name box; nothing
// without an instrument.
void DrawLinkHealth(DrawSurface& s, const ScreenSnapshot& snap);

}  // namespace qv
