#include "export/SampleWriter.h"

#include <cerrno>
#include <cstring>

namespace qv {

namespace {

// The file is opened at Begin, so that making the writers of an export
// creates nothing until the export starts.
class FileWriter : public SampleWriter {
public:
    FileWriter(const std::string& path, const WriterFactory& make)
        : m_path(path), m_file(std::make_unique<FileSink>()), m_writer(make(*m_file)) {}

    WriteResult Begin(const ExportHeader& header) override {
        if (!m_failed.Ok()) return m_failed;
        errno = 0;
        if (!m_file->Open(m_path)) return Fail(WriteResult::CannotWrite());
        return Step([&] { return m_writer->Begin(header); });
    }

    WriteResult Pairs(const SampleRun& run) override {
        return Step([&] { return m_writer->Pairs(run); });
    }

    WriteResult Finish() override {
        const WriteResult done = Step([&] { return m_writer->Finish(); });
        if (!done.Ok()) return done;
        errno = 0;
        if (!m_file->Commit()) return Fail(WriteResult::CannotWrite());
        m_writer.reset();
        m_file.reset();
        return done;
    }

private:
    template <typename F>
    WriteResult Step(F&& step) {
        if (!m_failed.Ok()) return m_failed;
        if (!m_writer) return Fail(WriteResult::CannotWrite());  // used after Finish
        errno = 0;
        WriteResult result = step();
        return result.Ok() ? result : Fail(std::move(result));
    }

    // The message the user sees names the file and, for a failed write,
    // what the system said; the partial file goes at once rather than when
    // the writer goes.
    WriteResult Fail(WriteResult result) {
        const int error = errno;
        result.error = m_path + ": " + result.error;
        if (result.status == WriteStatus::CannotWrite && error != 0)
            result.error += std::string(" (") + std::strerror(error) + ")";
        m_writer.reset();
        m_file.reset();
        m_failed = result;
        return result;
    }

    std::string m_path;
    std::unique_ptr<FileSink> m_file;
    std::unique_ptr<SampleWriter> m_writer;
    WriteResult m_failed;
};

}  // namespace

std::unique_ptr<SampleWriter> OpenFileWriter(const std::string& path, const WriterFactory& make) {
    return std::make_unique<FileWriter>(path, make);
}

}  // namespace qv
