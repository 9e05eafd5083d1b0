#pragma once
// Every reader of a file the program takes from the user's folder, each
// answering whether it found a file it could use there: the tests hand them
// things that are not files.
#include <functional>
#include <string>
#include <vector>

#include "device/Identification.h"
#include "device/LastPortFile.h"
#include "recording/LogReader.h"
#include "settings/SettingsFile.h"
#include "settings/ViewOptions.h"

namespace qvtest {

struct FileReader {
    const char* name;
    std::function<bool(const std::string&)> read;
};

inline std::vector<FileReader> EveryFileReader() {
    return {
        {"settings file", [](const std::string& p) { return qv::ReadSettingsFile(p).has_value(); }},
        {"last-port file", [](const std::string& p) { int n = 0; return qv::ReadLastPortFile(p, n); }},
        {"calibration file",
         [](const std::string& p) {
             int a[6], b[6];
             return qv::ReadCalibrationFile(p, a, b);
         }},
        {"log", [](const std::string& p) { qv::LogReader log; return log.Open(p); }},
        {"view options", [](const std::string& p) { return qv::ReadViewOptionsFile(p) != qv::ViewOptions{}; }},
    };
}

}  // namespace qvtest
