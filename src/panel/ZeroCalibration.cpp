/*
 * Measures a channel's zero offset from a block of samples, tells whether the input was quiet
 * enough for that, and stores the offsets of both channels as text. The flatness test and the mean
 * use the same range of samples, so the unsettled first ones affect neither.
 */
#include "panel/ZeroCalibration.h"

#include <cstdint>
#include <cstdio>

#include "platform/FileFolders.h"
#include "platform/ReplaceFile.h"

namespace qv {

int ZeroOffsetOf(const int* samples) {
    std::int64_t sum = 0;
    // Adds 510 samples; a sum of -1019 gives -1, not -2.
    for (int i = kZeroCalFirstSample; i < kZeroCalEndSample; ++i) sum += samples[i];
    // Integer division truncates toward zero, as the offsets always have; a
    // mean of int values always fits an int.
    return static_cast<int>(sum / (kZeroCalEndSample - kZeroCalFirstSample));
}

bool ZeroCalInputIsFlat(const int* samples, double pixelsPerStep) {
    int lo = samples[kZeroCalFirstSample], hi = lo;
    for (int i = kZeroCalFirstSample; i < kZeroCalEndSample; ++i) {
        lo = samples[i] < lo ? samples[i] : lo;
        hi = samples[i] > hi ? samples[i] : hi;
    }
    // Widened before subtracting, since hi - lo can exceed an int. With 2.0 pixels per step the
    // limit is 4 * 2 + 1, so a spread of 9 passes and 10 does not.
    return static_cast<std::int64_t>(hi) - lo <= kZeroCalMaxSpreadSteps * pixelsPerStep + 1;
}

std::string CalibrationFileText(const int (&ch1)[kZeroCalRanges], const int (&ch2)[kZeroCalRanges]) {
    std::string text;
    // The longest line, "-2147483648" with CR LF and the closing zero, takes 14 bytes.
    char line[16];
    for (const int* values : {ch1, ch2}) {
        for (int i = 0; i < kZeroCalRanges; ++i) {
            std::snprintf(line, sizeof line, "%d\r\n", values[i]);
            text += line;
        }
    }
    return text;
}

bool UsableCalibrationFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != "..";
}

bool WriteCalibrationFile(const std::string& folder, const std::string& name, const int (&ch1)[kZeroCalRanges],
                          const int (&ch2)[kZeroCalRanges]) {
    if (!UsableCalibrationFileName(name)) return false;
    // Replaced whole: a failed write keeps the previous calibration intact.
    const std::string text = CalibrationFileText(ch1, ch2);
    return ReplaceFileContent(PathInFolder(folder, name), text.data(), text.size());
}

}  // namespace qv
