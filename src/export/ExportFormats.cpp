#include "export/ExportFormats.h"

#include "export/CsvWriter.h"
#include "export/WavWriter.h"

namespace qv {

namespace {

std::unique_ptr<SampleWriter> MakeCsv(ByteSink& sink) { return MakeCsvSampleWriter(sink); }

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

const std::vector<ExportFormat>& ExportFormats() {
    static const std::vector<ExportFormat> formats = {
        {"csv", "CSV", "CSV table", {"csv"},
         "comma-separated text: time in seconds, CH1 and CH2 in\n"
         "volts, one line per sample pair, after comment lines\n"
         "(\"# \") with the log's settings",
         MakeCsv},
        {"wav", "WAV", "WAV sound", {"wav"},
         "sound: two 16-bit channels (left CH1, right CH2) at the\n"
         "log's sample rate",
         MakeWavSampleWriter},
    };
    return formats;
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
    if (dot == std::string::npos || dot <= nameStart) return nullptr;
    const std::string extension = Lower(path.substr(dot + 1));
    for (const ExportFormat& format : ExportFormats())
        for (const std::string& e : format.extensions)
            if (e == extension) return &format;
    return nullptr;
}

}  // namespace qv
