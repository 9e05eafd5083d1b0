/*
 * Copies the window position between mouse state and live view, and holds one view from Enter to
 * Leave.
 */
#include "recording/LiveView.h"

#include <utility>

namespace qv {

void KeepScreenPosition(const ScreenMouseState& mouse, LiveView& live) {
    live.hOffset = mouse.hOffset;
    live.hOffsetFine = mouse.hOffsetFine;
    live.zoom = mouse.zoom;
    live.zoomOffset = mouse.zoomOffset;
}

void RestoreScreenPosition(const LiveView& live, ScreenMouseState& mouse) {
    mouse.hOffset = live.hOffset;
    mouse.hOffsetFine = live.hOffsetFine;
    mouse.zoom = live.zoom;
    mouse.zoomOffset = live.zoomOffset;
}

void LiveViewKeeper::Enter(const LiveView& live) {
    if (!m_kept) m_kept = live;
}

std::optional<LiveView> LiveViewKeeper::Leave() {
    std::optional<LiveView> kept = std::move(m_kept);
    // Moving from an optional leaves it engaged; without this reset the next Enter would keep the
    // stale view.
    m_kept.reset();
    return kept;
}

}  // namespace qv
