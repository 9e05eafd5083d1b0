#pragma once
// Ends a modal dialog from code, as if the user had cancelled it: the one
// platform-dependent step of closing the window while a dialog is open.
//
// Dialogs that run the toolkit's own modal loop (file dialogs, the About box)
// end with EndModal on every platform. The native message boxes and the
// colour dialog run the platform's loop instead, and EndModal cannot reach
// them:
//  - GTK 3: they run gtk_dialog_run(); a "cancel" response
//    (gtk_dialog_response with GTK_RESPONSE_CANCEL) on the dialog's widget
//    ends it, and the dialog then returns wxID_CANCEL. The function is looked
//    up at run time, so the build needs no GTK headers.
//  - Windows: they run MessageBox() and ChooseColor() on the GUI thread; a
//    Windows implementation finds the dialog window owned by the frame on
//    this thread (EnumThreadWindows, class "#32770") and posts it
//    WM_COMMAND with IDCANCEL, which ends either with its Cancel answer.
#include <wx/dialog.h>

// GUI thread. answer is what a toolkit-run dialog returns; a native one
// returns its own Cancel answer (wxID_CANCEL or wxID_NO).
void EndShownDialog(wxDialog& dialog, int answer);

// The platform's step (OrvelDialogEndGtk.cpp, OrvelDialogEndWin32.cpp): ends
// a native dialog with its Cancel answer; false when it is not one, or the
// platform cannot.
bool CancelNativeDialog(wxDialog& dialog);
