#pragma once
// Pictures built into the program, looked up by resource name ("btn_camera",
// "conn_green", "about_pict", "sysicon"). Names are matched without regard to
// case. Nothing is read from the working folder.
#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/icon.h>
#include <wx/string.h>

// The named picture, or wxNullBitmap when there is no such resource.
wxBitmap LoadResourceBitmap(const wxString& name);

// The named picture with its drawing at twice the size ("<name>@2x") where
// there is one, so that a display at 200 % shows that one rather than a
// stretched blur; an empty bundle when there is no such resource.
wxBitmapBundle LoadResourceBundle(const wxString& name);

// The named picture as an icon at its own size, or wxNullIcon.
wxIcon LoadResourceIcon(const wxString& name);
