/*
 * Turns a mask into text and back, and moves that text to and from disk. EncodeMask writes the
 * lines in a fixed order and DecodeMask expects the same order, so a change to one needs the
 * matching change in the other. The line helpers refuse anything they do not fully recognise, and
 * DecodeMask returns at the first fault.
 */
#include "settings/MaskFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/TimeBases.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace qv {
namespace {

constexpr const char* kHeader = "Quarvix mask 1";

// The text's lines, without their ends ("\n" or "\r\n").
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A text that ends in a line break gives no extra empty line: "end\n" yields just "end".
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

// "<key> <whole number in [low, high]>".
std::optional<int> KeyNumber(const std::string& line, const std::string& key, int low, int high) {
    // The key must be followed by a space and at least one more character, which also keeps the
    // index of the space in range.
    if (line.size() <= key.size() + 1 || line.compare(0, key.size(), key) != 0 || line[key.size()] != ' ')
        return std::nullopt;
    const std::string digits = line.substr(key.size() + 1);
    // Six digits at most keep the number well inside an int for atoi. Signs are refused below, so
    // "-1" and "+5" both fail.
    if (digits.empty() || digits.size() > 6) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const int v = std::atoi(digits.c_str());
    if (v < low || v > high) return std::nullopt;
    return v;
}

// One number of a band line: a decimal, finite and within the limit.
bool ParseVolts(const std::string& token, float& out) {
    // The permitted characters keep out forms strtod would otherwise take, such as "inf", "nan",
    // hexadecimal and leading blanks.
    if (token.empty() || token.size() > 24) return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success. The end pointer catches
    // leftovers: "1.5e" stops before the "e" and is refused.
    errno = 0;
    const double v = std::strtod(token.c_str(), &end);
    if (errno != 0 || end != token.c_str() + token.size() || !std::isfinite(v) || std::fabs(v) > kMaskMaxVolts)
        return false;
    out = static_cast<float>(v);
    return true;
}

// "<low> <high>" with low <= high.
bool ParseBand(const std::string& line, float& low, float& high) {
    // A second space ends up in the second token, where ParseVolts refuses it.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    return ParseVolts(line.substr(0, space), low) && ParseVolts(line.substr(space + 1), high) && low <= high;
}

// Lets a failed check record its reason and return nothing in one statement; why may be null.
std::optional<Mask> Fault(std::string* why, const char* text) {
    if (why) *why = text;
    return std::nullopt;
}

}  // namespace

std::string EncodeMask(const Mask& mask) {
    const int count = mask.Count();
    std::string out = std::string(kHeader) + "\n";
    // Three ints of 11 characters each bring the header text to 58 characters, so it fits.
    char line[96];
    std::snprintf(line, sizeof line, "time-base %d\nfirst %d\ncount %d\n", mask.timeBase, mask.first, count);
    out += line;
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelMask& band = mask.channels[c];
        if (!band.Holds()) continue;
        // Channels are numbered from 1 in the file and from 0 in the array; DecodeMask subtracts
        // the 1 again.
        std::snprintf(line, sizeof line, "channel %d\n", c + 1);
        out += line;
        for (int i = 0; i < count; ++i) {
            // Six significant digits are kept, so 0.1234567 is read back as 0.123457 and a
            // reloaded mask need not compare equal to the one saved.
            std::snprintf(line, sizeof line, "%.6g %.6g\n", band.low[static_cast<std::size_t>(i)],
                          band.high[static_cast<std::size_t>(i)]);
            out += line;
        }
    }
    out += "end\n";
    return out;
}

std::optional<Mask> DecodeMask(const std::string& text, std::string* why) {
    if (text.size() > kMaskFileMaxBytes) return Fault(why, "too large for a mask");
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || lines[0] != kHeader) return Fault(why, "not a Quarvix mask");
    if (lines.size() < 4) return Fault(why, "cut short");
    Mask mask;
    const auto timeBase = KeyNumber(lines[1], "time-base", 0, kTimeBaseIndexCount - 1);
    const auto first = KeyNumber(lines[2], "first", 0, kMaskMaxSamples - 1);
    const auto count = KeyNumber(lines[3], "count", 1, kMaskMaxSamples);
    if (!timeBase || !first || !count) return Fault(why, "a bad header line");
    // Each number can be in range while their sum is not: first 500 allows a count of 12, but not
    // 13.
    if (*first + *count > kMaskMaxSamples) return Fault(why, "more samples than a block has");
    mask.timeBase = *timeBase;
    mask.first = *first;
    std::size_t at = 4;
    bool any = false;
    while (at < lines.size() && lines[at] != "end") {
        const auto channel = KeyNumber(lines[at], "channel", 1, kChannelCount);
        if (!channel) return Fault(why, "a line that is neither a channel nor the end");
        ChannelMask& band = mask.channels[*channel - 1];
        if (band.Holds()) return Fault(why, "a channel given twice");
        ++at;
        // Checked before the loop, which reads that many lines without looking for the end of the
        // vector.
        if (lines.size() - at < static_cast<std::size_t>(*count)) return Fault(why, "cut short");
        band.low.resize(static_cast<std::size_t>(*count));
        band.high.resize(static_cast<std::size_t>(*count));
        for (int i = 0; i < *count; ++i, ++at)
            if (!ParseBand(lines[at], band.low[static_cast<std::size_t>(i)], band.high[static_cast<std::size_t>(i)]))
                return Fault(why, "a bad band line");
        any = true;
    }
    // The loop also stops when the lines run out, which means "end" was not found.
    if (at >= lines.size()) return Fault(why, "cut short");
    // Nothing but an empty last line may follow the end.
    if (at + 1 != lines.size()) return Fault(why, "text after the end");
    if (!any) return Fault(why, "no channel");
    return mask;
}

std::optional<Mask> ReadMaskFile(const std::string& path, std::string* why) {
    std::FILE* file = OpenRegularFileStream(path);
    if (file == nullptr) return Fault(why, "cannot be opened");
    // One byte more than the limit is asked for, so an oversized file is refused by DecodeMask
    // instead of being cut to a size that passes.
    std::string text(kMaskFileMaxBytes + 1, '\0');
    const std::size_t got = std::fread(&text[0], 1, text.size(), file);
    // The error state has to be read before fclose, which ends the stream's life.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return Fault(why, "cannot be read");
    text.resize(got);
    return DecodeMask(text, why);
}

bool WriteMaskFile(const std::string& path, const Mask& mask) {
    const std::string text = EncodeMask(mask);
    return ReplaceFileContent(path, text.data(), text.size());
}

}  // namespace qv
