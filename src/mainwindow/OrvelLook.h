#pragma once
// Fits GTK's widgets to the front panel's fixed pixel layout.
//
// The front panel places every control at a fixed size made for compact
// button metrics (a 16-pixel tab, a 20-pixel choice). GTK's default theme pads
// buttons and combo boxes by more than that and draws 10-point text, which
// would hide the tab captions and the tool pictures and cut the labels. These
// calls tighten the theme for the front panel only; dialogs keep their look.
// Without GTK they do nothing.

class wxString;
class wxWindow;

// Makes front (the container of all group panels) and everything inside it
// compact. Call once, before its children are created.
void ApplyCompactLook(wxWindow* front);

// Marks a bitmap button whose picture is a painted tab or colour strip: no
// padding, frame or theme gradient, so the picture fills the button.
void MarkAsPaintedTab(wxWindow* button);

// Gives a control that shows only a picture the name a screen reader says
// (GTK's accessible name); the control's label holds it too.
void SetAccessibleName(wxWindow* control, const wxString& name);
