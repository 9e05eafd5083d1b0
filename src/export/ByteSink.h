#pragma once
// Where an export's bytes go: a file being replaced, or memory in a test.
// Writers buffer their output and hand it over in large pieces.
#include <cstddef>
#include <string>

#include "platform/ReplaceFile.h"

namespace qv {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False when the bytes could not be taken (a full disk, a closed file):
    // the export then stops and reports the failure.
    virtual bool Write(const void* data, std::size_t size) = 0;
};

// Bytes kept in a string: tests, and callers that post-process the text.
class StringSink : public ByteSink {
public:
    bool Write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
        return true;
    }
    std::string text;
};

// Bytes into a file that appears only when Commit succeeds (see
// FileReplacement): an export that fails half-way leaves no file, and an
// older file of that name stays as it was. An export is made again from its
// log at will, so it is not flushed to disk before the rename: a CSV of an
// hour is some 340 MB, whose flush would take longer than the whole export.
class FileSink : public ByteSink {
public:
    bool Open(const std::string& path) { return m_file.Open(path); }
    bool Write(const void* data, std::size_t size) override { return m_file.Write(data, size); }
    bool Commit() { return m_file.Commit(false); }
    // Complete under the temporary name, for CommitReplacements with the
    // other files of an export.
    bool Finish() { return m_file.Finish(false); }
    FileReplacement& Replacement() { return m_file; }

private:
    FileReplacement m_file;
};

}  // namespace qv
