#pragma once
// The cubic interpolation between samples that the curve style draws.

namespace qv {

// Cubic Hermite value between b (t = 0) and c (t = 1), tangents (c - a) / 8
// at b and (d - b) / 8 at c.
double InterpolateSpline(double a, double b, double c, double d, double t);

}  // namespace qv
