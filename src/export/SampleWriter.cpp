#include "export/SampleWriter.h"

#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// The message the user sees names the file and, for a failed write, what
// the system said.
WriteResult Named(const std::string& path, WriteResult result, int error) {
    result.error = path + ": " + result.error;
    if (result.status == WriteStatus::CannotWrite && error != 0)
        result.error += std::string(" (") + std::strerror(error) + ")";
    return result;
}

// A staged writer whose Finish also puts its file in place.
class FileWriter : public SampleWriter {
public:
    FileWriter(const std::string& path, const WriterFactory& make) : m_staged(path, make) {}
    WriteResult Begin(const ExportHeader& header) override { return m_staged.Begin(header); }
    WriteResult Pairs(const SampleRun& run) override { return m_staged.Pairs(run); }
    WriteResult Finish() override {
        const WriteResult done = m_staged.Finish();
        return done.Ok() ? CommitFileWriters({&m_staged}) : done;
    }

private:
    StagedFileWriter m_staged;
};

}  // namespace

// The file is opened at Begin, so that making the writers of an export
// creates nothing until the export starts.
StagedFileWriter::StagedFileWriter(const std::string& path, const WriterFactory& make)
    : m_path(path), m_file(std::make_unique<FileSink>()), m_writer(make(*m_file)) {}

StagedFileWriter::~StagedFileWriter() = default;

WriteResult StagedFileWriter::Begin(const ExportHeader& header) {
    if (!m_failed.Ok()) return m_failed;
    if (!m_file) return Fail(WriteResult::CannotWrite());
    errno = 0;
    if (!m_file->Open(m_path)) return Fail(WriteResult::CannotWrite());
    return Step([&] { return m_writer->Begin(header); });
}

WriteResult StagedFileWriter::Pairs(const SampleRun& run) {
    return Step([&] { return m_writer->Pairs(run); });
}

WriteResult StagedFileWriter::Finish() {
    const WriteResult done = Step([&] { return m_writer->Finish(); });
    if (!done.Ok()) return done;
    errno = 0;
    if (!m_file->Finish()) return Fail(WriteResult::CannotWrite());
    m_writer.reset();  // the file stays, finished, for the commit
    return done;
}

template <typename F>
WriteResult StagedFileWriter::Step(F&& step) {
    if (!m_failed.Ok()) return m_failed;
    if (!m_writer) return Fail(WriteResult::CannotWrite());  // used after Finish
    errno = 0;
    WriteResult result = step();
    return result.Ok() ? result : Fail(std::move(result));
}

// The partial file goes at once rather than when the writer goes.
WriteResult StagedFileWriter::Fail(WriteResult result) {
    m_failed = Named(m_path, std::move(result), errno);
    m_writer.reset();
    m_file.reset();
    return m_failed;
}

WriteResult CommitFileWriters(const std::vector<StagedFileWriter*>& writers) {
    std::vector<FileReplacement*> files;
    for (StagedFileWriter* writer : writers) {
        if (!writer->m_failed.Ok()) return writer->m_failed;
        if (writer->m_writer || !writer->m_file) return writer->Fail(WriteResult::CannotWrite());
        files.push_back(&writer->m_file->Replacement());
    }
    std::size_t failed = 0;
    errno = 0;
    if (CommitReplacements(files, &failed)) {
        for (StagedFileWriter* writer : writers) writer->m_file.reset();
        return WriteResult::Done();
    }
    const int error = errno;
    // Nothing is in place: every writer of the export has failed with it.
    WriteResult result = Named(writers[failed]->m_path, WriteResult::CannotWrite(), error);
    for (StagedFileWriter* writer : writers) {
        writer->m_failed = result;
        writer->m_file.reset();
    }
    return result;
}

std::unique_ptr<SampleWriter> OpenFileWriter(const std::string& path, const WriterFactory& make) {
    return std::make_unique<FileWriter>(path, make);
}

}  // namespace qv
