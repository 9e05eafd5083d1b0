// The Help button and the log analyser's button: both start another
// program and leave it to itself.
#include "mainwindow/OrvelFrame.h"

#include <wx/log.h>
#include <wx/utils.h>

#include "mainwindow/HelpViewer.h"

void OrvelFrame::OnHelpClick(wxCommandEvent&) {
    if (m_helpController) m_helpController->DisplayContents();
}

void OrvelFrame::OnAnalyserButtonClick(wxCommandEvent&) {
    if (wxMessageBox(_("Sart Quarvix log data analizer"), "Quarvix", wxYES_NO | wxCANCEL, nullptr) != wxYES)
        return;
    // Started by bare name, so the system's search for programs applies; no
    // arguments, not waited for, and a missing analyser is not reported.
    wxLogNull quiet;
#ifdef __WINDOWS__
    wxExecute("Quarvix_Data_Analizer.exe", wxEXEC_ASYNC);
#else
    const char* argv[] = {"Quarvix_Data_Analizer", nullptr};
    wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC);
#endif
}
