// The front panel's keys: each presses its button, as a click would, when
// the button can be pressed.
#include "mainwindow/OrvelFrame.h"

#include <wx/textentry.h>

#include "panel/Shortcuts.h"

namespace {

// Letters count in both cases, so Caps Lock makes no difference; Shift is passed on separately in
// KeyPress.
qv::ShortcutKey KeyOf(int keyCode) {
    switch (keyCode) {
        case WXK_SPACE: return qv::ShortcutKey::Space;
        case 'S':
        case 's': return qv::ShortcutKey::S;
        case WXK_F1: return qv::ShortcutKey::F1;
        case 'A':
        case 'a': return qv::ShortcutKey::A;
        case 'Z':
        case 'z': return qv::ShortcutKey::Z;
        default: return qv::ShortcutKey::Other;
    }
}

// The port box and any other field that takes typing.
bool TextFieldHasFocus() {
    // Climbs from the focused window because the focus may sit on an inner child of a composite
    // field. It ends at the first top-level window, so a dialog's owner isn't examined; with no
    // focus at all the answer is false.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
        if (dynamic_cast<wxTextEntry*>(w)) return true;
        if (w->IsTopLevel()) break;
    }
    return false;
}

void Press(wxButton* button) {
    if (!button || !button->IsEnabled() || !button->IsShown()) return;
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

}  // namespace

void OrvelFrame::OnShortcutKey(wxKeyEvent& event) {
    qv::KeyPress press;
    press.key = KeyOf(event.GetKeyCode());
    press.ctrl = event.ControlDown();
    press.alt = event.AltDown();
    press.shift = event.ShiftDown();
    switch (qv::ShortcutFor(press, TextFieldHasFocus())) {
        case qv::ShortcutAction::StartStop: Press(m_startButton); return;
        case qv::ShortcutAction::NormalSingle: Press(m_triggerModeButton); return;
        case qv::ShortcutAction::Snapshot: Press(m_snapshotButton); return;
        case qv::ShortcutAction::Help: Press(m_helpButton); return;
        // Called directly, so the enabled and shown tests in Press don't apply to these two.
        case qv::ShortcutAction::AutoSet: StartAutoSet(); return;
        case qv::ShortcutAction::UndoAutoSet: UndoAutoSet(); return;
        case qv::ShortcutAction::None: break;
    }
    // Only a key without an action travels on to the focused control. A key whose button is
    // disabled is still consumed.
    event.Skip();
}
