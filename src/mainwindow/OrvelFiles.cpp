// Where the window's files are: the folders it was started with.
#include "mainwindow/OrvelFrame.h"

#include "device/LastPortFile.h"
#include "settings/SettingsFile.h"
#include "settings/ViewOptions.h"

std::string OrvelFrame::SettingsFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kSettingsFileName);
}

std::string OrvelFrame::LastPortFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kLastPortFileName);
}

// Beside the settings: never the working folder, unless that is where the
// settings are (a portable folder, --dir).
std::string OrvelFrame::ViewOptionsFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kViewOptionsFileName);
}

