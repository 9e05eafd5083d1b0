// Where the window's files are: the folders it was started with.
#include "mainwindow/OrvelFrame.h"

#include "device/LastPortFile.h"
#include <wx/datetime.h>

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

