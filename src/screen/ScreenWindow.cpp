#include "screen/ScreenWindow.h"

#include <algorithm>
#include <cstdint>

namespace qv {

ScreenWindow NormalWindow(int step, int hOffset) {
    ScreenWindow w;
    w.count = 500 / step;
    if (hOffset < 0) {
        w.base = 0;
    } else {
        w.base = std::min(hOffset, 500 - w.count);
    }
    w.start = w.base + 2;
    w.hOffsetFine = 0;
    w.available = 1024 - w.start;
    return w;
}

ScreenWindow PlaybackWindow(int logSampleCount, int step, int hOffset, int hOffsetFine) {
    ScreenWindow w;
    const std::int64_t n = std::max(logSampleCount, 0);
    const int q = static_cast<int>((n / 500) / step);
    // A log shorter than 500 screens of samples fits the screen whole: the
    // visible part is then the whole overview bar.
    w.count = q > 0 ? 500 / q : 500;
    w.base = hOffset < 0 ? 0 : std::min(hOffset, 500 - w.count);

    const std::int64_t pageStart = n * w.base / 500;
    // One screen reads 500 / step + 1 elements from start.
    const std::int64_t needed = 500 / step + 1;
    std::int64_t start = pageStart + hOffsetFine;
    if (n >= needed)
        start = std::clamp<std::int64_t>(start, 0, n - needed);
    else
        start = 0;
    w.start = static_cast<int>(start);
    w.hOffsetFine = static_cast<int>(start - pageStart);
    w.available = static_cast<int>(n - start);
    return w;
}

}  // namespace qv
