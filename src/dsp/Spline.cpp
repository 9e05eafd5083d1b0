/*
 * Blends the segment's endpoints and tangents with cubic weights in t, which is not clamped.
 */
#include "dsp/Spline.h"

namespace qv {

double InterpolateSpline(double a, double b, double c, double d, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return b * (2 * t3 - 3 * t2 + 1) + (t3 - 2 * t2 + t) * (c - a) / 8 +
           (t3 - t2) * (d - b) / 8 + c * (3 * t2 - 2 * t3);
}

}  // namespace qv
