#pragma once
// Compares a rendered picture with a reference picture: pixels whose colour
// channels all lie within channelTolerance count as equal, and the pictures
// match while at most maxDifferentPixels pixels differ.
#include <wx/image.h>

#include <cstdlib>

namespace qvtest {

// -1 when the sizes differ.
inline long CountDifferentPixels(const wxImage& a, const wxImage& b, int channelTolerance) {
    if (!a.IsOk() || !b.IsOk() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    const long pixels = static_cast<long>(a.GetWidth()) * a.GetHeight();
    long different = 0;
    for (long i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(pa[3 * i + c] - pb[3 * i + c]) > channelTolerance) {
                ++different;
                break;
            }
        }
    }
    return different;
}

inline bool ImagesMatch(const wxImage& a, const wxImage& b, int channelTolerance, long maxDifferentPixels) {
    const long different = CountDifferentPixels(a, b, channelTolerance);
    return different >= 0 && different <= maxDifferentPixels;
}

}  // namespace qvtest
