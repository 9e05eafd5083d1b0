#pragma once
// The front panel's keys: Space presses Start/Stop, S the Normal/Single
// button, Ctrl+S takes a snapshot, F1 opens the help, A runs auto-set and
// Ctrl+Z gives back the settings before it. A plain key belongs to
// a text field that has the focus (the port box), so it does nothing there.
namespace qv {

enum class ShortcutKey { Space, S, F1, A, Z, Other };
enum class ShortcutAction { None, StartStop, NormalSingle, Snapshot, Help, AutoSet, UndoAutoSet };

struct KeyPress {
    ShortcutKey key = ShortcutKey::Other;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

ShortcutAction ShortcutFor(const KeyPress& press, bool textFieldHasFocus);

}  // namespace qv
