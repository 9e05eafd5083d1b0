// Windows: the native dialogs run MessageBox() and ChooseColor(); no way to
// end them from code is written yet (OrvelDialogEnd.h says how it would be).
#include "mainwindow/OrvelDialogEnd.h"

bool CancelNativeDialog(wxDialog&) { return false; }
