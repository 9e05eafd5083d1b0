// The manual in the toolkit's own HTML help viewer: contents, index and
// search over the help project, with no other program needed.
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

#include "mainwindow/HelpViewer.h"
#include "mainwindow/Translations.h"
#include "panel/ManualLocation.h"

namespace qv {
namespace {

class HtmlHelpViewer : public HelpViewer {
public:
    HtmlHelpViewer(wxWindow* parent, std::vector<std::string> folders,
                   std::function<void(const std::string&)> tell)
        : m_folders(std::move(folders)), m_tell(std::move(tell)), m_controller(wxHF_DEFAULT_STYLE, parent) {}

    bool DisplayContents() override {
        if (!m_loaded) {
            const std::string folder = FindManualFolder(m_folders, kManualProject);
            if (folder.empty()) return Tell(ManualMissingMessage(m_folders));
            bool added = false;
            {
                // A broken project is told below in the program's words.
                wxLogNull quiet;
                added = m_controller.AddBook(
                    wxFileName(wxString::FromUTF8(folder.c_str()), wxString::FromUTF8(kManualProject)), false);
            }
            if (!added || !StartPageExists(folder)) return Tell(ManualUnreadableMessage(folder));
            m_loaded = true;
            m_start = TranslatedStartPage(folder);
        }
        // The start page in the user's language where the manual has one.
        if (!m_start.empty() && m_controller.Display(m_start)) return true;
        if (!m_controller.DisplayContents()) return Tell(ManualUnreadableMessage(FindManualFolder(m_folders, kManualProject)));
        return true;
    }

private:
    // A project that parses but names no page that is there would open an
    // empty viewer.
    bool StartPageExists(const std::string& folder) {
        const wxHtmlBookRecArray& books = m_controller.GetHelpData()->GetBookRecArray();
        if (books.IsEmpty()) return false;
        const wxString start = books.Last().GetStart();
        return !start.empty() && wxFileName(wxString::FromUTF8(folder.c_str()), start).FileExists();
    }

    bool Tell(const std::string& text) {
        if (m_tell) m_tell(text);
        return false;
    }

    std::vector<std::string> m_folders;
    std::function<void(const std::string&)> m_tell;
    wxHtmlHelpController m_controller;
    bool m_loaded = false;
    wxString m_start;  // the translated start page, or empty for the contents' own
};

}  // namespace

std::unique_ptr<HelpViewer> MakeHelpViewer(wxWindow* parent, std::vector<std::string> folders,
                                           std::function<void(const std::string&)> tell) {
    return std::make_unique<HtmlHelpViewer>(parent, std::move(folders), std::move(tell));
}

}  // namespace qv
