// The calibration-file reader fed any bytes, and the calibration file name
// built from any instrument answers: a file either counts whole, with
// offsets within what a measurement gives, or leaves the offsets alone; what
// calibration writes always counts; a name never leaves the working folder.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "device/Identification.h"
#include "panel/ZeroCalibration.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    const int ch1[6] = {1, 1, 2, 2, 3, 4};
    const int ch2[6] = {-1, -1, -1, -2, -2, -3};
    qvfuzz::WriteSeed(dir, "simulator-defaults", qvfuzz::ToBytes(qv::CalibrationFileText(ch1, ch2)));
    const int big[6] = {255, -255, 999, -999, 0, 7};
    qvfuzz::WriteSeed(dir, "wide", qvfuzz::ToBytes(qv::CalibrationFileText(big, ch1)));
    qvfuzz::WriteSeed(dir, "cut", qvfuzz::ToBytes("3\r\n4\r\n-"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qvfuzz::ScratchCleanup cleanup;
    int ch1[6] = {0, 0, 0, 0, 0, 0};
    int ch2[6] = {0, 0, 0, 0, 0, 0};
    // A file that does not count leaves the offsets as they were; one that
    // counts gives twelve offsets within what a measurement gives.
    const bool counts = qv::ReadCalibrationFile(qvfuzz::WriteScratch(data, size), ch1, ch2);
    for (int i = 0; i < 6; ++i) {
        if (!counts) QVFUZZ_CHECK(ch1[i] == 0 && ch2[i] == 0);
        QVFUZZ_CHECK(ch1[i] >= -qv::kMaxZeroOffset && ch1[i] <= qv::kMaxZeroOffset);
        QVFUZZ_CHECK(ch2[i] >= -qv::kMaxZeroOffset && ch2[i] <= qv::kMaxZeroOffset);
    }
    // What calibration writes reads back as the same offsets.
    const std::string text = qv::CalibrationFileText(ch1, ch2);
    int back1[6] = {9, 9, 9, 9, 9, 9};
    int back2[6] = {9, 9, 9, 9, 9, 9};
    QVFUZZ_CHECK(qv::ReadCalibrationFile(
        qvfuzz::WriteScratch(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), back1, back2));
    for (int i = 0; i < 6; ++i) QVFUZZ_CHECK(back1[i] == ch1[i] && back2[i] == ch2[i]);

    // The same bytes as the "SER" and "BTA" answers the name is made of.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = size / 2;
    std::string name;
    const bool usable = qv::BuildCalFileName(raw.substr(0, cut), raw.substr(cut), name);
    if (usable) {
        QVFUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
        // Identification reads the file that calibration would write.
        QVFUZZ_CHECK(qv::UsableCalibrationFileName(name));
    } else {
        QVFUZZ_CHECK(name.empty());
    }
    return 0;
}
