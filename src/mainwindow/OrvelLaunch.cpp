// The Help button, which opens the manual, and the log analyser's button,
// which starts another program and leaves it to itself.
#include "mainwindow/OrvelFrame.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <string>

#include "mainwindow/HelpViewer.h"
#include "panel/AnalyserLaunch.h"

void OrvelFrame::OnHelpClick(wxCommandEvent&) {
    if (m_helpController) m_helpController->DisplayContents();
}

void OrvelFrame::TellAboutManual(const std::string& text) {
    wxMessageDialog box(this, wxString::FromUTF8(text.c_str()), "Quarvix", wxOK | wxICON_INFORMATION);
    ShowModalDialog(box);
}

void OrvelFrame::OnAnalyserButtonClick(wxCommandEvent&) {
    wxMessageDialog question(nullptr, _("Sart Quarvix log data analizer"), "Quarvix", wxYES_NO | wxCANCEL);
    if (ShowModalDialog(question) != wxID_YES) return;
    // The analyser beside this program, else by bare name, so the system's
    // search for programs applies; no arguments, not waited for, and a
    // missing analyser is not reported. The toolkit quotes the path on
    // Windows, where the program's folder may hold spaces.
    wxLogNull quiet;
    const wxString dir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    const std::string program = qv::AnalyserCommand(std::string(dir.utf8_str()), qv::kAnalyserProgram);
    const wxString wide = wxString::FromUTF8(program.c_str());
    const wchar_t* argv[] = {wide.wc_str(), nullptr};
    wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC);
}
