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

ScreenWindow PlaybackWindow(int logSampleCount, int screenPairs, int hOffset, int hOffsetFine) {
    ScreenWindow w;
    const std::int64_t n = std::max(logSampleCount, 0);
    // One screen reads screenPairs + 1 elements from start.
    const std::int64_t needed = std::max(screenPairs, 1) + 1;
    const std::int64_t lastStart = std::max<std::int64_t>(n - needed, 0);
    // The part on screen as its share of the bar, at least one unit; a log
    // of one screen or less is the whole bar.
    w.count = n > needed ? static_cast<int>(std::max<std::int64_t>(500 * needed / n, 1)) : 500;
    // The bar's travel maps onto every start from the first to the last, so
    // the POS marker reaches both ends of the log.
    const int travel = 500 - w.count;
    const auto pageStart = [&](std::int64_t base) { return travel > 0 ? lastStart * base / travel : 0; };
    const int base = travel > 0 ? std::clamp(hOffset, 0, travel) : 0;
    const std::int64_t start = std::clamp<std::int64_t>(pageStart(base) + hOffsetFine, 0, lastStart);
    // The bar follows the window wherever paging took it; the page offset is
    // then counted from the page of that bar position.
    w.base = travel > 0 && lastStart > 0 ? static_cast<int>((travel * start + lastStart / 2) / lastStart) : 0;
    w.start = static_cast<int>(start);
    w.hOffsetFine = static_cast<int>(start - pageStart(w.base));
    w.available = static_cast<int>(n - start);
    return w;
}

}  // namespace qv
