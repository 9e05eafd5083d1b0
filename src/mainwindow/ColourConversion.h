#pragma once
// Between the toolkit's colours and the plain colour of the settings record.
// For the main-window members only: this header includes the toolkit.
#include <wx/colour.h>

#include "screen/DisplayColours.h"

namespace qv {

inline wxColour ToWxColour(const Rgb& c) { return wxColour(c.r, c.g, c.b); }

inline Rgb ToRgb(const wxColour& c) {
    if (!c.IsOk()) return Rgb{};
    return Rgb{c.Red(), c.Green(), c.Blue()};
}

}  // namespace qv
