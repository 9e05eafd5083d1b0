#pragma once
// The formats an export can be written in, one row each: the converter's
// options and --help, the analyser's menus and file dialogs, and the lookup
// of a file's format by its name all read this table. A format is its
// writer (SampleWriter.h) and its row in ExportFormats.cpp.
//
// Toolkit-free.
#include <memory>
#include <string>
#include <vector>

#include "export/SampleWriter.h"

namespace qv {

struct ExportFormat {
    std::string name;   // "csv": the converter's --csv, and how callers ask for it
    std::string label;  // "CSV": the menus' "Export ... as CSV"
    std::string kind;   // "CSV table": the file dialogs' type
    // Lower case, without the dot; the first is the one a name without any
    // of them gets.
    std::vector<std::string> extensions;
    // For --help: lines of at most 58 characters, joined by "\n".
    std::string description;
    // The writer with the default options, and with options chosen (null:
    // the format has none to choose).
    std::unique_ptr<SampleWriter> (*make)(ByteSink& sink);
    std::unique_ptr<SampleWriter> (*makeWith)(ByteSink& sink, const ExportOptions& options) = nullptr;
};

// The command lines' names of the CSV's choices (quarvix-export's and
// quarvix-cli's --separator and --decimal): "comma", "semicolon" or "tab",
// "point" or "comma", or the character itself. False, leaving c alone, for
// anything else.
bool ParseSeparatorName(const std::string& text, char& c);
bool ParseDecimalName(const std::string& text, char& c);

// The format's writer with those options.
WriterFactory FactoryOf(const ExportFormat& format, const ExportOptions& options);

// In the order --help lists them and the menus show them.
const std::vector<ExportFormat>& ExportFormats();

// "*.csv": a file dialog's patterns of the format's extensions (the
// windows put the translated kind before them: "CSV table|*.csv").
std::string DialogPatterns(const ExportFormat& format);
// The path when its name ends in one of the format's extensions (in any
// case), else the path with the format's first extension added.
std::string PathWithExtension(const std::string& path, const ExportFormat& format);

// The format of that name (exactly, as in "csv"), or null.
const ExportFormat* FindFormatByName(const std::string& name);
// The format whose extension the path's file name ends in, after a dot,
// matched without regard to case ("run.CSV"), or null.
const ExportFormat* FindFormatForPath(const std::string& path);

}  // namespace qv
