#include "panel/Shortcuts.h"

namespace qv {

namespace {

struct Shortcut {
    ShortcutKey key;
    bool ctrl;
    ShortcutAction action;
    bool plain;  // a key a text field would take as typing
};

constexpr Shortcut kShortcuts[] = {
    {ShortcutKey::Space, false, ShortcutAction::StartStop, true},
    {ShortcutKey::S, false, ShortcutAction::NormalSingle, true},
    {ShortcutKey::S, true, ShortcutAction::Snapshot, false},
    {ShortcutKey::F1, false, ShortcutAction::Help, false},
    {ShortcutKey::A, false, ShortcutAction::AutoSet, true},
    {ShortcutKey::Z, true, ShortcutAction::UndoAutoSet, false},
};

}  // namespace

ShortcutAction ShortcutFor(const KeyPress& press, bool textFieldHasFocus) {
    // Alt belongs to the desktop; Shift+S is a capital letter, not S.
    if (press.alt || press.shift) return ShortcutAction::None;
    for (const Shortcut& s : kShortcuts) {
        if (s.key != press.key || s.ctrl != press.ctrl) continue;
        if (s.plain && textFieldHasFocus) return ShortcutAction::None;
        return s.action;
    }
    return ShortcutAction::None;
}

}  // namespace qv
