#pragma once
// What the playback view sets aside of the live view and gives back when it
// ends. A log applies its own settings to the front panel, its record to the
// settings kept for the next recording's header, its pair time and its
// window position; the live blocks stay in the session's store meanwhile.
// Leaving playback with the log's settings still shown would label those
// blocks with the log's time base and V/div, so everything the log set goes
// back as it was.
#include <optional>

#include "model/FrontPanel.h"
#include "screen/ScreenMouse.h"
#include "settings/SettingsRecord.h"

namespace qv {

struct LiveView {
    FrontPanel panel;
    // The hidden second cursors, which a log sets with X and Y.
    bool cursorX2On = false;
    bool cursorY2On = false;
    SettingsRecord savedSettings;
    int recordTimeStep = 0;  // microseconds per log pair
    // Where the live block was shown: POS, the page offset and the zoom.
    int hOffset = 0;
    int hOffsetFine = 0;
    int zoom = 0;
    int zoomOffset = 0;
};

// The screen's part of the live view (the window position and zoom) taken
// from, and put back into, the window's mouse state. The cursors and zero
// lines are the user's in either view and are not touched.
void KeepScreenPosition(const ScreenMouseState& mouse, LiveView& live);
void RestoreScreenPosition(const LiveView& live, ScreenMouseState& mouse);

// Keeps the live view from the moment a log is first shown until playback
// ends. A log opened over another (before a render let the first go) keeps
// the view from before the first: the live one, not the first log's.
class LiveViewKeeper {
public:
    void Enter(const LiveView& live);
    // The live view to show again, once; nothing when none was kept (no log
    // was shown: a cancelled or failed open applied nothing).
    std::optional<LiveView> Leave();
    bool Holding() const { return m_kept.has_value(); }

private:
    std::optional<LiveView> m_kept;
};

}  // namespace qv
