// The catalogs are found by a loader of our own: the toolkit's file loader
// asks the application for its install prefix, and the command line (its
// help, its complaints) is read in the user's language before there is an
// application. The toolkit's own catalog, which only an application needs,
// comes through the toolkit's loader once there is one.
#include "mainwindow/Translations.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <clocale>

#include "panel/ManualLocation.h"
#include "platform/Platform.h"
#include "platform/Translation.h"

namespace {

class CatalogLoader : public wxTranslationsLoader {
public:
    explicit CatalogLoader(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override {
        if (domain != qv::kCatalogDomain) return wxTheApp ? m_toolkit.LoadCatalog(domain, language) : nullptr;
        for (const std::string& folder : m_folders) {
            const wxString path = CatalogPath(folder, language);
            if (wxFileName::FileExists(path)) return wxMsgCatalog::CreateFromFile(path, domain);
        }
        return nullptr;
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override {
        if (domain != qv::kCatalogDomain) return wxTheApp ? m_toolkit.GetAvailableTranslations(domain) : wxArrayString();
        wxArrayString languages;
        for (const std::string& folder : m_folders) {
            wxDir dir(wxString::FromUTF8(folder));
            if (!dir.IsOpened()) continue;
            wxString name;
            for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
                if (wxFileName::FileExists(CatalogPath(folder, name)) && languages.Index(name) == wxNOT_FOUND)
                    languages.Add(name);
        }
        return languages;
    }

private:
    static wxString CatalogPath(const std::string& folder, const wxString& language) {
        const wxString sep = wxFileName::GetPathSeparator();
        return wxString::FromUTF8(folder) + sep + language + sep + wxT("LC_MESSAGES") + sep +
               wxString::FromUTF8(qv::kCatalogDomain) + wxT(".mo");
    }

    std::vector<std::string> m_folders;
    wxFileTranslationsLoader m_toolkit;
};

}  // namespace

wxString TranslatedStartPage(const std::string& manualFolder) {
    // TRANSLATORS: the file name of the manual's start page in this
    // language, as docs/manual has it: "index.de.html".
    const wxString start = _("index.html");
    if (start == qv::kManualContents || start.find_first_of(wxT("/\\")) != wxString::npos) return wxString();
    return wxFileName(wxString::FromUTF8(manualFolder), start).FileExists() ? start : wxString();
}

wxString UseTranslations(const wxString& language, const std::vector<std::string>& folders) {
#ifdef LC_MESSAGES
    // The toolkit's GTK dialogs (the file and colour choosers) translate
    // through the C library, which reads this category alone.
    std::setlocale(LC_MESSAGES, "");
#endif
    // The toolkit-free folders' texts (QV_TEXT, qv::Translate) through the
    // same catalogs, as the C library finds them for the user's locale.
    const std::vector<std::string> where = folders.empty() ? qv::CatalogFolders(qv::ExecutableFolder()) : folders;
    qv::UseCommandLineTranslations(where);
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);  // the toolkit owns it, and drops the one before
    translations->SetLoader(new CatalogLoader(where));
    if (language.empty()) translations->SetLanguage(wxLANGUAGE_DEFAULT);
    else translations->SetLanguage(language);
    // The toolkit's catalog first: the one added last is searched first,
    // and ours has the words of this program ("Single" is a capture mode
    // here, not what the toolkit's catalog makes of it).
    if (wxTheApp) translations->AddStdCatalog();
    // The English texts are the catalogs' keys: in English nothing is loaded.
    if (!translations->AddCatalog(qv::kCatalogDomain, wxLANGUAGE_ENGLISH_US)) return wxString();
    return translations->GetBestTranslation(qv::kCatalogDomain, wxLANGUAGE_ENGLISH_US);
}
