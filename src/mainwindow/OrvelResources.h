#pragma once
// Pictures built into the program, looked up by resource name ("btn_camera",
// "conn_green", "about_pict", "sysicon"). Names are matched without regard to
// case. Nothing is read from the working folder.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

// The named picture, or wxNullBitmap when there is no such resource.
wxBitmap LoadResourceBitmap(const wxString& name);

// The named picture as an icon at its own size, or wxNullIcon.
wxIcon LoadResourceIcon(const wxString& name);
