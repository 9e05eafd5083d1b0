#pragma once
// The front panel's layout is written in device-independent pixels: the
// numbers of its design at 96 DPI (100 %). This is the one place where they
// become the window's own pixels, at the window's DPI: twice the numbers at
// 200 % on Windows, once its programs declare themselves DPI aware. GTK
// scales whole windows itself (GDK_SCALE), so there both are the same
// numbers.
#include <wx/gdicmn.h>

#include "screen/ScreenScale.h"

class wxWindow;

// A rectangle of the layout in window's pixels. Its corners are converted,
// so controls that touch in the layout touch on the screen at every scale.
wxRect PanelToWindow(const wxWindow* window, const qv::PixelRect& layout);
// A size of the layout in window's pixels, and a size of the window's back
// in layout units.
wxSize PanelToWindow(const wxWindow* window, const wxSize& layout);
wxSize WindowToPanel(const wxWindow* window, const wxSize& pixels);
// A rectangle in window's pixels back in layout units.
qv::PixelRect WindowToPanel(const wxWindow* window, const wxRect& pixels);
