/*
 * Turns one keyboard or wheel move into new values for the caller's two offsets. Page and screen
 * moves shift only the fine offset, by PageStep or by a whole screen. The moves to the ends set
 * both offsets, the fine one far beyond the log on purpose.
 */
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

void ApplyPlaybackMove(PlaybackMove move, int screenPairs, int& hOffset, int& hOffsetFine) {
    // Counts of zero or less become 1, so a screen move still shifts by one pair.
    const int screen = screenPairs > 0 ? screenPairs : 1;
    const std::int64_t fine = hOffsetFine;
    switch (move) {
        case PlaybackMove::PageBack: hOffsetFine = Saturated(fine - PageStep(screen)); break;
        case PlaybackMove::PageForward: hOffsetFine = Saturated(fine + PageStep(screen)); break;
        case PlaybackMove::ScreenBack: hOffsetFine = Saturated(fine - screen); break;
        case PlaybackMove::ScreenForward: hOffsetFine = Saturated(fine + screen); break;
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
