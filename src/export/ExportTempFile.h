#pragma once
// A file of the system's temporary folder for the writers whose library
// builds its container in a file of its own (libzip's archive, matio's MAT
// file, and the samples they take from a file): the container is made
// there and then copied into the writer's sink, which only appends. Its
// name is unique to the process and the file; it is removed when the object
// goes, whatever happened.
//
// Toolkit-free. Thread-compatible: one object per thread.
#include <cstdio>
#include <string>

#include "export/ByteSink.h"

namespace qv {

class ExportTempFile {
public:
    ExportTempFile();  // a name; nothing is created yet
    ~ExportTempFile();
    ExportTempFile(const ExportTempFile&) = delete;
    ExportTempFile& operator=(const ExportTempFile&) = delete;

    // The name, in the form the C libraries open.
    const std::string& Path() const { return m_path; }
    // The whole file into the sink in large pieces; false when it cannot be
    // read or the sink fails.
    bool CopyTo(ByteSink& sink) const;

private:
    std::string m_path;
};

// A stdio file opened for writing at path ("wb"), or null.
std::FILE* OpenForWriting(const std::string& path);

}  // namespace qv
