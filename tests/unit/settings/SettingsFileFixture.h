/*
 * Gives each test its own folder, with the paths set in SetUp before the body runs. Bytes and
 * WriteBytes use plain binary streams instead of the settings code, so tests can inspect or plant
 * raw content. Entries lists what a write left in the folder.
 */
#pragma once
// A scratch folder with the settings file's path in it, and a record that
// differs from the default in every kind of field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/SettingsFile.h"
#include "unit/ScratchFolder.h"

namespace qvtest {

namespace fs = std::filesystem;
using qv::SettingsRecord;

class SettingsFileTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so none runs with an empty
    // m_path.
    void SetUp() override {
        ASSERT_TRUE(m_scratch.Made());
        m_dir = m_scratch.Path();
        m_path = (m_dir / qv::kSettingsFileName).string();
    }

    // A file that cannot be opened gives an empty vector, just like an empty file.
    std::vector<unsigned char> Bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::vector<unsigned char>& bytes) const {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Directory iteration order is unspecified, so don't rely on the order of several names.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename().string());
        return names;
    }

    qvtest::ScratchFolder m_scratch{"qv-settings"};
    fs::path m_dir;
    std::string m_path;
};

inline SettingsRecord Changed() {
    SettingsRecord r;
    r.ch1Colour = {1, 2, 3};
    r.ch2Volts = 4;
    r.timeBase = 14;
    r.triggerSource = 2;
    r.mathOn = true;
    r.cursorChannel = 1;
    return r;
}

}  // namespace qvtest
