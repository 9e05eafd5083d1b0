#pragma once
// Identification of the instrument: the "WHO", "SER", "BTA" exchange, the
// calibration file named after the instrument's answers, and the window
// title that shows which instrument is connected.
#include <string>

#include "device/ByteLine.h"

namespace qv {

constexpr const char* kProductTitle = "Quarvix - Digital Storage Oscilloscope";
// Text that an instrument's "WHO" answer contains.
constexpr const char* kProductMark = "Quar";

constexpr std::size_t kIdTextLength = 12;
constexpr std::size_t kSerialTextLength = 7;
constexpr std::size_t kBtAddressTextLength = 14;

struct Identification {
    bool answered = false;  // the first "WHO" answer named the product
    bool lineLost = false;  // the line went away during the exchange
    // Each the first bytes of its answer up to the answer's line end, with
    // control characters left out.
    std::string idText;         // first 12 bytes of the second "WHO" answer
    std::string serialText;     // first 7 bytes of the "SER" answer
    std::string btAddressText;  // first 14 bytes of the "BTA" answer
    int firmwareVersion = -1;
    // The instrument is usable only when it answered and stayed on the line.
    bool Identified() const { return answered && !lineLost; }
};

// "WHO"; when the answer names the product, "WHO" again, "SER", "BTA".
Identification IdentifyOverLine(ByteLine& line);

// serial + "-" + address + ".cal". The texts come from the instrument, so a
// name that is not one plain file name on every platform (IsPortableFileName,
// platform/FileFolders.h: a "/" or "\" that would reach outside the folder, a
// ":" that would name an NTFS stream, a device name such as "NUL.x") is
// refused: false, and no calibration file is read or written for that
// instrument.
bool BuildCalFileName(const std::string& serialText, const std::string& btAddressText, std::string& name);

// Twelve whitespace-separated decimal integers: six CH1 offsets, then six CH2
// offsets. Only a complete file counts: exactly twelve numbers, each within
// what a measurement can produce (a decoded sample is below 1000 in size, and
// an offset is a mean of them), and nothing after them but white space.
// Anything else (a file cut short, random bytes, a folder, a pipe, numbers
// out of range) returns false and leaves the offsets as they are, so the
// instrument counts as uncalibrated; the file itself is not touched (only
// temporary files that killed writes of it left beside it are removed).
constexpr int kMaxZeroOffset = 999;
bool ReadCalibrationFile(const std::string& path, int (&ch1Offsets)[6], int (&ch2Offsets)[6]);

// kProductTitle + " (" + serial + "-" + address + ")".
std::string WindowTitle(const std::string& serialText, const std::string& btAddressText);

}  // namespace qv
