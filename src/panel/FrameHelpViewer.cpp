// The help viewer. The help file is a compiled HTML help file; the toolkit
// has no viewer for that format here, so the desktop's viewer for it is
// started instead.
#include "mainwindow/HelpViewer.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace qv {

bool HelpViewer::DisplayContents() const {
    wxFileName file(wxString::FromUTF8(m_file.c_str()));
    file.MakeAbsolute();
    if (!file.FileExists()) return false;
    // The launcher's own complaints stay out of the user's way.
    wxLogNull quiet;
#ifdef __WINDOWS__
    return wxLaunchDefaultApplication(file.GetFullPath());
#else
    // The desktop's opener picks the viewer; started by name from the
    // search path and not waited for.
    const wxString path = file.GetFullPath();
    const char* argv[] = {"xdg-open", path.utf8_str(), nullptr};
    return wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC) > 0;
#endif
}

}  // namespace qv
