// Where the window's files are: the folders it was started with.
#include "mainwindow/OrvelFrame.h"

#include "device/LastPortFile.h"
#include "settings/SettingsFile.h"

std::string OrvelFrame::SettingsFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kSettingsFileName);
}

std::string OrvelFrame::LastPortFilePath() const {
    return qv::PathInFolder(m_start.folders.settings, qv::kLastPortFileName);
}

