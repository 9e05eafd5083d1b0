#pragma once
// The mask file (docs/mask-format.md): a text file of our own, a header of
// the time base and the samples tested, then each channel's band, a line of
// two voltages per sample. Read as untrusted: anything but a whole,
// well-formed mask within the limits gives nothing and says why.
#include <optional>
#include <string>

#include "settings/Mask.h"

namespace qv {

constexpr const char* kMaskFileExtension = ".qvmask";
// Larger than any mask the program writes, with room for long numbers.
constexpr std::size_t kMaskFileMaxBytes = 256 * 1024;
// Band voltages beyond this are no input's.
constexpr double kMaskMaxVolts = 1000.0;

std::string EncodeMask(const Mask& mask);
// why, when given, names the first fault found.
std::optional<Mask> DecodeMask(const std::string& text, std::string* why = nullptr);

// A regular file only (a pipe in its place does not hold the program up).
std::optional<Mask> ReadMaskFile(const std::string& path, std::string* why = nullptr);
// Replaces the file whole; false on failure, the old file then left as it was.
bool WriteMaskFile(const std::string& path, const Mask& mask);

}  // namespace qv
