#include "screen/PlaybackNavigation.h"

#include <algorithm>
#include <cstdint>

#include "screen/ScreenMouse.h"

namespace qv {

namespace {

// Far enough past either end for any log; the render pulls it back.
constexpr int kBeyondTheEnd = INT32_MAX / 2;

int Saturated(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void ApplyPlaybackMove(PlaybackMove move, int pixelsPerSample, int& hOffset, int& hOffsetFine) {
    const int step = pixelsPerSample > 0 ? pixelsPerSample : 1;
    const std::int64_t fine = hOffsetFine;
    switch (move) {
        case PlaybackMove::PageBack: hOffsetFine = Saturated(fine - PageStep(step)); break;
        case PlaybackMove::PageForward: hOffsetFine = Saturated(fine + PageStep(step)); break;
        case PlaybackMove::ScreenBack: hOffsetFine = Saturated(fine - 500 / step); break;
        case PlaybackMove::ScreenForward: hOffsetFine = Saturated(fine + 500 / step); break;
        case PlaybackMove::ToStart:
            hOffset = 0;
            hOffsetFine = -kBeyondTheEnd;
            break;
        case PlaybackMove::ToEnd:
            hOffset = 500;
            hOffsetFine = kBeyondTheEnd;
            break;
    }
}

}  // namespace qv
