/*
 * Looks up a time base's horizontal scale and derives from it how many sample pairs span the 500
 * pixels of the graticule.
 */
#include "screen/ScreenTables.h"

namespace qv {

int PixelsPerSample(int timeBaseIndex, bool recordingOrPlayingBack) {
    const TimeBase& t = TimeBaseAt(timeBaseIndex);
    return recordingOrPlayingBack ? t.logPixels : t.livePixels;
}

int ScreenPairs(int timeBaseIndex, bool recordingOrPlayingBack) {
    const TimeBase& t = TimeBaseAt(timeBaseIndex);
    // Roll bases carry their own count, because 500 divided by whole pixels cannot give 625.
    if (t.roll) return t.rollLimit;
    return 500 / PixelsPerSample(timeBaseIndex, recordingOrPlayingBack);
}

}  // namespace qv
