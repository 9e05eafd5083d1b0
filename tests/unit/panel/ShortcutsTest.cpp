// The front panel's keys, and the text field that keeps its typing.
#include "panel/Shortcuts.h"

#include <gtest/gtest.h>

namespace {

using qv::KeyPress;
using qv::ShortcutAction;
using qv::ShortcutKey;

// Modifiers have to match, not just the key: Space and F1 act alone but do nothing with Ctrl,
// while Z acts only with Ctrl. S has two actions, one plain and one with Ctrl, and none with Alt
// or Shift.
TEST(Shortcuts, EachKeyItsActionAndPlainKeysLeftToAFocusedTextField) {
    const struct {
        // The flags after the key are Ctrl, Alt and Shift, in that order; those left out are
        // false.
        KeyPress press;
        // True while a text field has the keyboard. Space, S and A then give None, so they can be
        // typed, but Ctrl+S and F1 still act.
        bool textFocus;
        ShortcutAction action;
        const char* what;
    } cases[] = {
        {{ShortcutKey::Space}, false, ShortcutAction::StartStop, "Space"},
        {{ShortcutKey::S}, false, ShortcutAction::NormalSingle, "S"},
        {{ShortcutKey::S, true}, false, ShortcutAction::Snapshot, "Ctrl+S"},
        {{ShortcutKey::F1}, false, ShortcutAction::Help, "F1"},
        {{ShortcutKey::A}, false, ShortcutAction::AutoSet, "A"},
        {{ShortcutKey::A}, true, ShortcutAction::None, "a typed in the port box"},
        {{ShortcutKey::Z, true}, false, ShortcutAction::UndoAutoSet, "Ctrl+Z"},
        {{ShortcutKey::Z}, false, ShortcutAction::None, "Z alone"},
        {{ShortcutKey::Space}, true, ShortcutAction::None, "Space typed in the port box"},
        {{ShortcutKey::S}, true, ShortcutAction::None, "s typed in the port box"},
        {{ShortcutKey::S, true}, true, ShortcutAction::Snapshot, "Ctrl+S from the port box"},
        {{ShortcutKey::F1}, true, ShortcutAction::Help, "F1 from the port box"},
        {{ShortcutKey::S, false, false, true}, false, ShortcutAction::None, "Shift+S"},
        {{ShortcutKey::S, false, true}, false, ShortcutAction::None, "Alt+S"},
        {{ShortcutKey::Space, true}, false, ShortcutAction::None, "Ctrl+Space"},
        {{ShortcutKey::F1, true}, false, ShortcutAction::None, "Ctrl+F1"},
        {{ShortcutKey::Other}, false, ShortcutAction::None, "another key"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::ShortcutFor(c.press, c.textFocus), c.action) << c.what;
}

}  // namespace
