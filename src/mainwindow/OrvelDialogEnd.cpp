/*
 * Ends a shown dialog through EndModal, or through CancelNativeDialog when IsModal is false.
 */
#include "mainwindow/OrvelDialogEnd.h"

void EndShownDialog(wxDialog& dialog, int answer) {
    if (dialog.IsModal()) {
        dialog.EndModal(answer);
        return;
    }
    CancelNativeDialog(dialog);
}
