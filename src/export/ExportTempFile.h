#pragma once
// A file of the system's temporary folder for the writers whose library
// reads or writes files of its own: the samples libzip takes at the end of
// a sigrok session's export, the MAT-file matio writes, which is then
// copied into the writer's sink (CopyTo). Its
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
