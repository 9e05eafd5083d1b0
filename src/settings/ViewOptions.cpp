/*
 * Turns the view options into "key=value" text and back, and keeps that text in a file. Reading
 * takes at most a bounded number of bytes, splits them into lines and applies each line to a set
 * of defaults; one bad line throws away the whole result. Encoding leaves out several options that
 * stand at their defaults, which works because decoding starts from the same defaults. The two
 * directions must therefore agree on keys, ranges and defaults: a value written but refused on
 * reading costs the user every other option too.
 */
#include "settings/ViewOptions.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"
#include "screen/Persistence.h"

namespace qv {
namespace {

// Text over this size decodes to plain defaults, so whatever the encoder can write must stay below
// it. The two folder paths alone may take 2 * 1024 bytes, which leaves about half for all other
// lines.
constexpr std::size_t kMaxFileBytes = 4096;
constexpr int kWindowCount = 4;

// A whole decimal number in [low, high], or nothing.
std::optional<int> ParseInt(const std::string& text, int low, int high) {
    // Six digits hold the largest limit used here, 100000, and keep atoi far from overflow.
    // Leading zeros count towards the six, so "0000001" is refused.
    if (text.empty() || text.size() > 6) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return std::nullopt;
    return v;
}

// Six hexadecimal digits "RRGGBB", or nothing.
std::optional<Rgb> ParseColour(const std::string& text) {
    if (text.size() != 6) return std::nullopt;
    unsigned digits[6];
    for (int i = 0; i < 6; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        if (c >= '0' && c <= '9')
            digits[i] = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digits[i] = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digits[i] = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    // Joins the digits at i and i + 1: "1F" gives 1 * 16 + 15 = 31.
    auto byte = [&](int i) { return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]); };
    return Rgb{byte(0), byte(2), byte(4)};
}

// A whole decimal number, perhaps negative, in [low, high], or nothing.
std::optional<int> ParseSigned(const std::string& text, int low, int high) {
    // The sign is taken off and the rest checked against 0..-low, so low must not be positive:
    // with low -100000, "-250" is parsed as 250 and negated. A second minus fails in ParseInt,
    // which takes digits only.
    if (!text.empty() && text[0] == '-') {
        const auto v = ParseInt(text.substr(1), 0, -low);
        if (!v) return std::nullopt;
        return -*v;
    }
    return ParseInt(text, 0, high);
}

// Window places and sizes: beyond any desktop, but a few screens wide.
constexpr int kMaxWindowCoordinate = 100000;

bool IsAveragingChoice(int n) {
    for (int c : kSpectrumAveragingChoices)
        if (c == n) return true;
    return false;
}

// Applies one "key=value" line; false when the line is bad.
bool ApplyLine(const std::string& line, ViewOptions& o) {
    // Only the first "=" splits the line, so a folder may contain more of them: "dialog.logs=/a=b"
    // keeps "/a=b".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 1);
    if (key == "measurements") {
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        o.measurements = *v == 1;
    } else if (key == "spectrum.band") {
        const auto v = ParseInt(value, 0, kSpectrumBandCount - 1);
        if (!v) return false;
        o.spectrumBand = static_cast<SpectrumBandOption>(*v);
    } else if (key == "spectrum.dbv") {
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        o.spectrumDecibels = *v == 1;
    } else if (key == "spectrum.window") {
        const auto v = ParseInt(value, 0, kWindowCount - 1);
        if (!v) return false;
        o.spectrumWindow = *v;
    } else if (key == "spectrum.averaging") {
        const auto v = ParseInt(value, 1, 16);
        // The range alone would let 3 through, which is not among the choices.
        if (!v || !IsAveragingChoice(*v)) return false;
        o.spectrumAveraging = *v;
    } else if (key == "cursor.track") {
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        o.cursorTrack = *v == 1;
    } else if (key == "mask.band") {
        const auto v = ParseInt(value, 0, kMaskBandCount - 1);
        if (!v) return false;
        o.maskBand = *v;
    } else if (key == "mask.beep" || key == "mask.stop" || key == "mask.snapshot" || key == "mask.record") {
        // The four flags share one branch: the conditional chain below yields the field itself,
        // not a copy, so the assignment lands in the one the key names.
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        (key == "mask.beep" ? o.maskBeep : key == "mask.stop" ? o.maskStop : key == "mask.snapshot" ? o.maskSnapshot
                                                                                                 : o.maskRecord) =
            *v == 1;
    } else if (key == "measurements.statistics") {
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        o.statistics = *v == 1;
    } else if (key == "dialog.logs" || key == "dialog.snapshots") {
        // The encoder applies the same test before writing, so a folder it wrote is accepted here.
        // An empty value fails it and spoils the whole text.
        if (!KeepableFolder(value)) return false;
        (key == "dialog.logs" ? o.logFolder : o.snapshotFolder) = value;
    } else if (key == "probe1" || key == "probe2") {
        const int factor = ProbeFactorFromText(value);
        if (factor == 0) return false;
        o.probes[key == "probe1" ? 0 : 1] = factor;
    } else if (key == "window.x" || key == "window.y") {
        const auto v = ParseSigned(value, -kMaxWindowCoordinate, kMaxWindowCoordinate);
        if (!v) return false;
        (key == "window.x" ? o.windowX : o.windowY) = *v;
    } else if (key == "window.width" || key == "window.height") {
        const auto v = ParseInt(value, 0, kMaxWindowCoordinate);
        if (!v) return false;
        (key == "window.width" ? o.windowWidth : o.windowHeight) = *v;
    } else if (key == "window.maximised") {
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        o.windowMaximised = *v == 1;
    } else if (key == "screen.xy") {
        const auto v = ParseInt(value, 0, 1);
        if (!v) return false;
        o.xyMode = *v == 1;
    } else if (key == "screen.persistence") {
        const auto v = ParseSigned(value, -1, 16);
        if (!v || !IsPersistenceChoice(*v)) return false;
        o.persistence = *v;
    } else if (key == "ref.a.colour" || key == "ref.b.colour") {
        const auto v = ParseColour(value);
        if (!v) return false;
        (key == "ref.a.colour" ? o.refAColour : o.refBColour) = *v;
    }
    // Unknown keys arrive here as well, so a new option written by the encoder but given no branch
    // above would be dropped without any error.
    return true;
}

}  // namespace

bool KeepableFolder(const std::string& path) {
    if (path.empty() || path.size() > kMaxKeptFolderBytes) return false;
    for (const char c : path) {
        // Where char is signed, the bytes of a non-ASCII name are negative and would compare below
        // 0x20, so such folders would be refused without this conversion.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::string EncodeViewOptions(const ViewOptions& o) {
    // Reused for each group of lines, so each must be appended before the next is formatted. A
    // group longer than 255 characters would be cut short silently.
    char text[256];
    std::snprintf(text, sizeof text,
                  "measurements=%d\nspectrum.band=%d\nspectrum.dbv=%d\nspectrum.window=%d\nspectrum.averaging=%d\n",
                  o.measurements ? 1 : 0, static_cast<int>(o.spectrumBand), o.spectrumDecibels ? 1 : 0,
                  o.spectrumWindow, o.spectrumAveraging);
    std::string encoded = text;
    // Written only when chosen, as the window's place.
    if (o.cursorTrack) encoded += "cursor.track=1\n";
    if (o.statistics) encoded += "measurements.statistics=1\n";
    // A folder the file could not read back is not written.
    if (KeepableFolder(o.logFolder)) encoded += "dialog.logs=" + o.logFolder + "\n";
    if (KeepableFolder(o.snapshotFolder)) encoded += "dialog.snapshots=" + o.snapshotFolder + "\n";
    std::snprintf(text, sizeof text, "mask.band=%d\nmask.beep=%d\nmask.stop=%d\nmask.snapshot=%d\nmask.record=%d\n",
                  o.maskBand, o.maskBeep ? 1 : 0, o.maskStop ? 1 : 0, o.maskSnapshot ? 1 : 0, o.maskRecord ? 1 : 0);
    encoded += text;
    // Channels count from 0 here but from 1 in the file: o.probes[0] is written as "probe1". A
    // factor the list does not know is left out, since reading it back would fail the whole text.
    for (int c = 0; c < kChannelCount; ++c)
        if (o.probes[c] != kDefaultProbe && IsProbeFactor(o.probes[c]))
            encoded += "probe" + std::to_string(c + 1) + "=" + std::to_string(o.probes[c]) + "\n";
    // Only a remembered place is written: a file without one reads as the
    // first size, as files from before did.
    if (o.windowWidth > 0 && o.windowHeight > 0) {
        std::snprintf(text, sizeof text, "window.x=%d\nwindow.y=%d\nwindow.width=%d\nwindow.height=%d\nwindow.maximised=%d\n",
                      o.windowX, o.windowY, o.windowWidth, o.windowHeight, o.windowMaximised ? 1 : 0);
        encoded += text;
    }
    // The screen's modes, written only when chosen, as the cursors'
    // tracking; the references' colours only when changed.
    if (o.xyMode) encoded += "screen.xy=1\n";
    if (o.persistence != 0) encoded += "screen.persistence=" + std::to_string(o.persistence) + "\n";
    const ViewOptions defaults;
    auto colour = [&](const char* key, Rgb c, Rgb standard) {
        if (c == standard) return;
        // The zero padding matters, as ParseColour takes exactly six digits: a red of 5 must be
        // written "05".
        std::snprintf(text, sizeof text, "%s=%02X%02X%02X\n", key, c.r, c.g, c.b);
        encoded += text;
    };
    colour("ref.a.colour", o.refAColour, defaults.refAColour);
    colour("ref.b.colour", o.refBColour, defaults.refBColour);
    return encoded;
}

ViewOptions DecodeViewOptions(const std::string& text) {
    if (text.size() > kMaxFileBytes) return ViewOptions{};
    // Keys the text does not name keep the defaults set here; when a key appears twice, the later
    // line wins.
    ViewOptions o;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack its newline; at then becomes size + 1 and the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // With CRLF line ends the "\r" would otherwise stay in the value, and "1\r" is no number
        // to ParseInt.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A fresh object is returned rather than o, which already holds the values of the lines
        // before the bad one.
        if (!line.empty() && !ApplyLine(line, o)) return ViewOptions{};
        at = end + 1;
    }
    // A window place is remembered whole or not at all: the encoder writes
    // none without both sides, so a file with only some of its lines (a
    // height alone, a position without a size) reads as none, and what is
    // read is what would be written back.
    if (o.windowWidth == 0 || o.windowHeight == 0) {
        const ViewOptions none;
        o.windowX = none.windowX;
        o.windowY = none.windowY;
        o.windowWidth = none.windowWidth;
        o.windowHeight = none.windowHeight;
        o.windowMaximised = none.windowMaximised;
    }
    return o;
}

ViewOptions ReadViewOptionsFile(const std::string& path) {
    RemoveStaleReplacements(path);  // what killed writes of it left beside it
    // A named pipe in its place must not hold up the start.
    std::FILE* file = OpenRegularFileStream(path);
    if (file == nullptr) return ViewOptions{};
    // The extra byte reveals an oversized file: one of 5000 bytes yields 4097, which
    // DecodeViewOptions refuses. With exactly 4096 its cut beginning would pass as a complete
    // text.
    std::string text(kMaxFileBytes + 1, '\0');
    const std::size_t got = std::fread(&text[0], 1, text.size(), file);
    std::fclose(file);
    // Drops the unread zero bytes; left in, they would make every text 4097 long and so always
    // give the defaults.
    text.resize(got);
    return DecodeViewOptions(text);
}

bool WriteViewOptionsFile(const std::string& path, const ViewOptions& options) {
    const std::string text = EncodeViewOptions(options);
    return ReplaceFileContent(path, text.data(), text.size());
}

}  // namespace qv
