#pragma once
// Fixed strokes, faces and colours of the scope screen, beside the twelve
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
constexpr int kZoomRecordX = 12;
constexpr int kZoomRecordY = 331;

inline int MarkerPenWidth(bool grabbed) { return grabbed ? 2 : 1; }

}  // namespace qv
