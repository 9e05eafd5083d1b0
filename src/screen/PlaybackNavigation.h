#pragma once
// Moving the playback window from the keyboard and the mouse wheel: each
// move changes the POS position and the page offset the way the page arrows
// and the POS marker do, and the next render keeps the window inside the
// log (PlaybackWindow), so a move past either end stops there.
namespace qv {

enum class PlaybackMove {
    PageBack,       // Left arrow, wheel turned up: one page-arrow step
    PageForward,    // Right arrow, wheel turned down
    ScreenBack,     // Page Up: one screen of samples
    ScreenForward,  // Page Down
    ToStart,        // Home
    ToEnd,          // End
};

// hOffset and hOffsetFine as the renderer reads them; screenPairs is the
// pairs across the last render's screen.
void ApplyPlaybackMove(PlaybackMove move, int screenPairs, int& hOffset, int& hOffsetFine);

}  // namespace qv
