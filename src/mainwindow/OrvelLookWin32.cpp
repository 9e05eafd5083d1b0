// Windows draws its native controls at the sizes the front panel was laid
// out for: nothing to adjust.
#include "mainwindow/OrvelLook.h"

#include <wx/window.h>

void ApplyCompactLook(wxWindow*) {}

void MarkAsPaintedTab(wxWindow*) {}

void SetAccessibleName(wxWindow* control, const wxString& name) {
    // A window's text is the name screen readers say; a bitmap button shows
    // its picture whatever its text.
    if (control) control->SetLabel(name);
}
