/*
 * Holds the one table of export formats and the lookups that read it. ExportFormats builds the
 * table on its first call, and the Find functions hand out pointers to its rows, so callers pass a
 * format around as the address of a row. FactoryOf joins a row and the chosen options into the
 * factory that makes a writer. The names a command line gives for separator and decimal mark
 * become characters here too.
 */
#include "export/ExportFormats.h"

#include "export/CsvWriter.h"
#include "export/NpyWriter.h"
#include "export/WavWriter.h"
#include "platform/Translation.h"
#ifdef QV_HAVE_LIBZIP
#include "export/SigrokWriter.h"
#endif
#ifdef QV_HAVE_MATIO
#include "export/MatWriter.h"
#endif

namespace qv {

namespace {

std::unique_ptr<SampleWriter> MakeCsv(ByteSink& sink) { return MakeCsvSampleWriter(sink); }
std::unique_ptr<SampleWriter> MakeCsvWith(ByteSink& sink, const ExportOptions& options) {
    CsvOptions csv;
    csv.separator = options.separator;
    csv.decimal = options.decimal;
    return MakeCsvSampleWriter(sink, csv);
}
// Fills the make column, whose functions take the sink alone; MakeNpySampleWriter itself, which
// also takes the options, fills makeWith.
std::unique_ptr<SampleWriter> MakeNpy(ByteSink& sink) { return MakeNpySampleWriter(sink); }

// Changes ASCII letters only, whatever the locale, and leaves all other bytes as they are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A choice among named characters: "semicolon" for ';'.
struct NamedChar {
    const char* name;
    char c;
};
constexpr NamedChar kSeparators[] = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'}};
constexpr NamedChar kDecimals[] = {{"point", '.'}, {"comma", ','}};

// Matches the name exactly, case included, or the character itself, so "semicolon" and ";" both
// give ';'. Empty text matches nothing, and c is written only on a match.
template <std::size_t N>
bool ParseNamed(const std::string& text, const NamedChar (&names)[N], char& c) {
    for (const NamedChar& n : names) {
        if (text == n.name || (text.size() == 1 && text[0] == n.c)) {
            c = n.c;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseSeparatorName(const std::string& text, char& c) { return ParseNamed(text, kSeparators, c); }
bool ParseDecimalName(const std::string& text, char& c) { return ParseNamed(text, kDecimals, c); }

const std::vector<ExportFormat>& ExportFormats() {
    // Const once built, so pointers to its rows stay valid. A row that stops at make leaves
    // makeWith null, as WAV does, and its options are then ignored. The rows of optional libraries
    // depend on the build, so a lookup of "sr" or "mat" can give null.
    static const std::vector<ExportFormat> formats = {
        {"csv", "CSV", QV_TEXT("CSV table"), {"csv"},
         QV_TEXT("comma-separated text: time in seconds, CH1 and CH2 in\n"
         "volts, one line per sample pair, after comment lines\n"
         "(\"# \") with the log's settings"),
         MakeCsv, MakeCsvWith},
        {"wav", "WAV", QV_TEXT("WAV sound"), {"wav"},
         QV_TEXT("sound: two 16-bit channels (left CH1, right CH2) at the\n"
         "log's sample rate"),
         MakeWavSampleWriter},
        {"npy", QV_TEXT("NumPy array"), QV_TEXT("NumPy array"), {"npy"},
         QV_TEXT("NumPy array of shape (pairs, 3): time in seconds, CH1\n"
         "and CH2 in volts, 64-bit floats (32-bit with --float32)"),
         MakeNpy, MakeNpySampleWriter},
#ifdef QV_HAVE_LIBZIP
        {"sr", QV_TEXT("sigrok session"), QV_TEXT("sigrok session"), {"sr"},
         QV_TEXT("sigrok session for PulseView and sigrok-cli: analog\n"
         "channels CH1 and CH2 in volts at the log's sample rate"),
         MakeSigrokSampleWriter},
#endif
#ifdef QV_HAVE_MATIO
        {"mat", "MATLAB", QV_TEXT("MATLAB data"), {"mat"},
         QV_TEXT("MATLAB level 5 file: vectors t (s), ch1 and ch2 (V) and\n"
         "a struct settings with the time step and volts"),
         MakeMatSampleWriter},
#endif
    };
    return formats;
}

WriterFactory FactoryOf(const ExportFormat& format, const ExportOptions& options) {
    if (!format.makeWith) return format.make;
    // The lambda holds copies of the pointer and the options, so the factory may outlive both
    // arguments.
    const auto makeWith = format.makeWith;
    return [makeWith, options](ByteSink& sink) { return makeWith(sink, options); };
}

const ExportFormat* FindFormatByName(const std::string& name) {
    for (const ExportFormat& format : ExportFormats())
        if (format.name == name) return &format;
    return nullptr;
}

const ExportFormat* FindFormatForPath(const std::string& path) {
    // The extension of the last name in the path: a dot in a folder's name
    // ("run.d/out") is none, nor is the dot a hidden file's name starts with.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // For ".csv" both positions are 0 and for "a/.csv" both are 2, so neither has an extension.
    if (dot == std::string::npos || dot <= nameStart) return nullptr;
    const std::string extension = Lower(path.substr(dot + 1));
    for (const ExportFormat& format : ExportFormats())
        for (const std::string& e : format.extensions)
            if (e == extension) return &format;
    return nullptr;
}

std::string DialogPatterns(const ExportFormat& format) {
    std::string patterns;
    for (const std::string& e : format.extensions) patterns += (patterns.empty() ? "*." : ";*.") + e;
    return patterns;
}

std::string PathWithExtension(const std::string& path, const ExportFormat& format) {
    // Compares addresses, so format must be a row of the table and not a copy. With the CSV row
    // "run.CSV" stays as it is, while "run.wav" becomes "run.wav.csv".
    if (FindFormatForPath(path) == &format) return path;
    return path + "." + format.extensions.front();
}

}  // namespace qv
