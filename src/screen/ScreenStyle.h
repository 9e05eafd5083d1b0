#pragma once
// Fixed strokes, faces and colours of the scope screen, beside the
// user colours of DisplayColours.h.
#include <string>

#include "screen/DisplayColours.h"
#include "screen/DrawSurface.h"

namespace qv {

// The named colours come from the toolkit's colour database at render time;
// these are the values it holds for them.
struct NamedColours {
    Rgb grey{128, 128, 128};   // graticule
    Rgb gray{128, 128, 128};   // draw-style hint bar
    Rgb red{255, 0, 0};        // zero-level warning bar
    Rgb white{255, 255, 255};  // banner text
};

constexpr Rgb kNameBoxColour{0, 128, 255};

constexpr int kTracePenWidth = 2;
constexpr int kSpectrumPenWidth = 1;
constexpr int kZeroDotPenWidth = 3;
constexpr int kBannerPenWidth = 14;
// The status banner: a bar across the graticule's top edge with its text.
// Its band (rows 25 to 38) starts below the row of handles above the
// graticule (POS and the X cursors, rows 10 to 24), so none of them is ever
// under it; the bar's round ends reach half its width past its ends.
constexpr int kBannerRow = 32;
constexpr int kBannerLeft = 110, kBannerRight = 404;
constexpr int kBannerTextX = 140, kBannerTextY = 23;
// While a banner shows, the readouts at the graticule's top (the recording
// and playback clock with the page arrows, the measurement panel, the top
// dBV label) stand on this row or below, clear of its band.
constexpr int kBelowBanner = kBannerRow + kBannerPenWidth / 2 + 2;
// The recording and playback clock: its row without a banner, and the rows
// its 20-point figures take.
constexpr int kTimeTextRow = 30;
constexpr int kTimeTextHeight = 26;
constexpr int kFramePenWidth = 2;

// Marker, handle, arrow and spectrum labels.
inline FontSpec MarkerFont() { return FontSpec{"Arial", 8, false}; }
// The "Courier New" face may be replaced by a translation, so the caller
// passes the face it looked up.
inline FontSpec StripFont(const std::string& face) { return FontSpec{face, 10, true}; }
inline FontSpec NameBoxFont(const std::string& face) { return FontSpec{face, 11, true}; }
inline FontSpec TimeTextFont(const std::string& face) { return FontSpec{face, 20, false}; }
inline FontSpec LinkHealthFont(const std::string& face) { return FontSpec{face, 7, false}; }
// The link's health readout: left of the name box, clear of the banner.
constexpr int kLinkHealthX = 414;
// The zoomed screen's record line: in the gap between the graticule and the
// status strip, in the link health's face.
// The mask test's counts: the graticule's top left corner.
constexpr int kMaskCountsX = 14, kMaskCountsY = 33;
constexpr int kZoomRecordX = 12;
constexpr int kZoomRecordY = 331;

inline int MarkerPenWidth(bool grabbed) { return grabbed ? 2 : 1; }

}  // namespace qv
