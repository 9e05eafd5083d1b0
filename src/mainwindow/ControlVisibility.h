#pragma once
// A control shown, hidden or left as it is, as the run-control rules
// (panel/RunControl.h) say.
#include <wx/window.h>

#include "panel/RunControl.h"

inline void ApplyVisibility(wxWindow* window, qv::Visibility visibility) {
    if (!window) return;
    if (visibility == qv::Visibility::Show)
        window->Show();
    else if (visibility == qv::Visibility::Hide)
        window->Hide();
}
