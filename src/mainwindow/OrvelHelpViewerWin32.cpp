// The manual on Windows: the HTML Help viewer on "Quarvix.chm" when that
// file is beside the program, else the program's HTML manual
// (manual\index.html) in the default browser. Both are looked for from the
// program's own folder, where the package puts them, so they are found
// whatever folder the program was started in.
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msw/helpchm.h>
#include <wx/utils.h>

#include "mainwindow/HelpViewer.h"
#include "mainwindow/Translations.h"
#include "panel/ManualLocation.h"
#include "platform/Platform.h"

namespace qv {
namespace {

constexpr const char* kCompiledHelp = "Quarvix.chm";

class WindowsHelpViewer : public HelpViewer {
public:
    WindowsHelpViewer(wxWindow* parent, std::vector<std::string> folders,
                      std::function<void(const std::string&)> tell)
        : m_parent(parent), m_folders(std::move(folders)), m_tell(std::move(tell)) {}

    bool DisplayContents() override {
        // The launchers' own complaints are told below in the program's words.
        wxLogNull quiet;
        const wxFileName chm(wxString::FromUTF8(ExecutableFolder().c_str()), kCompiledHelp);
        if (chm.FileExists()) {
            if (!m_chm) {
                auto viewer = std::make_unique<wxCHMHelpController>(m_parent);
                if (!viewer->Initialize(chm.GetFullPath())) return Tell(ManualUnreadableMessage(chm.GetPath().utf8_string()));
                m_chm = std::move(viewer);
            }
            // The start page in the user's language where the manual has one.
            const wxString start = wxGetTranslation(kManualContents);
            if (start != kManualContents && m_chm->DisplaySection(start)) return true;
            if (m_chm->DisplayContents()) return true;
            return Tell(ManualUnreadableMessage(chm.GetPath().utf8_string()));
        }
        const std::string folder = FindManualFolder(m_folders, kManualContents);
        if (folder.empty()) return Tell(ManualMissingMessage(m_folders));
        const wxString start = TranslatedStartPage(folder);
        const wxFileName page(wxString::FromUTF8(folder.c_str()), start.empty() ? wxString::FromUTF8(kManualContents) : start);
        if (!wxLaunchDefaultBrowser(wxFileName::FileNameToURL(page))) return Tell(ManualUnreadableMessage(folder));
        return true;
    }

private:
    bool Tell(const std::string& text) {
        if (m_tell) m_tell(text);
        return false;
    }

    wxWindow* m_parent;
    std::vector<std::string> m_folders;
    std::function<void(const std::string&)> m_tell;
    // Kept for the program's life: the viewer's window closes with it.
    std::unique_ptr<wxCHMHelpController> m_chm;
};

}  // namespace

std::unique_ptr<HelpViewer> MakeHelpViewer(wxWindow* parent, std::vector<std::string> folders,
                                           std::function<void(const std::string&)> tell) {
    return std::make_unique<WindowsHelpViewer>(parent, std::move(folders), std::move(tell));
}

}  // namespace qv
