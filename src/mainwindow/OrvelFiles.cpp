// Where the window's files are: the folders it was started with.
#include "mainwindow/OrvelFrame.h"

#include "device/LastPortFile.h"
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "settings/SettingsFile.h"
#include "settings/SnapshotType.h"
#include "settings/ViewOptions.h"

std::string OrvelFrame::SettingsFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kSettingsFileName);
}

std::string OrvelFrame::LastPortFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kLastPortFileName);
}

std::tm OrvelFrame::LocalTimeNow() {
    const wxDateTime now = wxDateTime::Now();
    std::tm when{};
    when.tm_year = now.GetYear() - 1900;
    when.tm_mon = static_cast<int>(now.GetMonth());
    when.tm_mday = now.GetDay();
    when.tm_hour = now.GetHour();
    when.tm_min = now.GetMinute();
    when.tm_sec = now.GetSecond();
    return when;
}

// Beside the settings: never the working folder, unless that is where the
// settings are (a portable folder, --dir).
std::string OrvelFrame::ViewOptionsFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kViewOptionsFileName);
}


// A file dialog opens in the folder last used for its kind of file while it
// is still there (a stick may have been taken out), else in the documents or
// pictures folder the window was started with.
void OrvelFrame::StartDialogIn(wxFileDialog& dialog, const std::string& lastUsed, const std::string& standard) {
    const std::string folder = qv::FirstDialogFolder(
        lastUsed, standard, [](const std::string& f) { return wxDirExists(wxString::FromUTF8(f)); });
    dialog.SetDirectory(wxString::FromUTF8(folder));
}

// The folder of a file the user chose, kept in "Quarvix.view" for the next
// dialog of its kind, in this run and the next.
void OrvelFrame::RememberDialogFolder(std::string qv::ViewOptions::*kind, const wxString& chosenPath) {
    const std::string folder = wxFileName(chosenPath).GetPath().utf8_string();
    if (!qv::KeepableFolder(folder) || m_viewOptions.*kind == folder) return;
    m_viewOptions.*kind = folder;
    // A file that cannot be written only loses the folder for the next start.
    qv::WriteViewOptionsFile(ViewOptionsFilePath(), m_viewOptions);
}
