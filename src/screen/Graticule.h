#pragma once
// The empty scope screen: black picture, 10 x 6 divisions of 50 pixels in
// x 10..510, y 30..330, centre lines with ticks and a dotted grid. It is the
// same picture until its colour changes, so a surface that keeps pictures
// puts back the one it kept instead of drawing it again.
#include "screen/DrawSurface.h"

namespace qv {

void PaintGraticule(DrawSurface& s, Rgb grey);

}  // namespace qv
