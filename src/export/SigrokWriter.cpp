#include "export/SigrokWriter.h"

#include <zip.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "export/ExportTempFile.h"
#include "export/WavWriter.h"

namespace qv {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the sigrok writer copies the machine's floats, which must be little-endian like the file's"
#endif

constexpr std::size_t kBufferFloats = 64 * 1024;
// 2000-01-01 12:00 UTC: any time of day in any zone is a valid zip date.
constexpr time_t kEntryTime = 946728000;

// One channel's floats on their way to a temporary file.
struct Spool {
    ExportTempFile file;
    std::FILE* out = nullptr;
    std::vector<float> buffer;
    std::size_t used = 0;

    bool Flush() {
        const bool ok = out && std::fwrite(buffer.data(), sizeof(float), used, out) == used;
        used = 0;
        return ok;
    }
    bool Close() {
        bool ok = Flush();
        if (out && std::fclose(out) != 0) ok = false;
        out = nullptr;
        return ok;
    }
    ~Spool() {
        if (out) std::fclose(out);
    }
};

class SigrokSampleWriter : public SampleWriter {
public:
    explicit SigrokSampleWriter(ByteSink& sink) : m_sink(sink) {}

    WriteResult Begin(const ExportHeader& header) override {
        m_header = header;
        m_metadata = SigrokMetadata(header);
        for (Spool& spool : m_spools) {
            spool.out = OpenForWriting(spool.file.Path());
            spool.buffer.resize(kBufferFloats);
            if (!spool.out) m_ok = false;
        }
        m_begun = true;
        return Result(m_ok);
    }

    WriteResult Pairs(const SampleRun& run) override {
        if (!m_begun) m_ok = false;
        for (int c = 0; c < kChannelCount && m_ok; ++c) {
            Spool& spool = m_spools[static_cast<std::size_t>(c)];
            const int* values = run.values[static_cast<std::size_t>(c)];
            for (std::size_t k = 0; k < run.count && m_ok; ++k) {
                if (spool.used == spool.buffer.size()) m_ok = spool.Flush();
                spool.buffer[spool.used++] = static_cast<float>(m_header.Volts(c, values[k]));
            }
        }
        return Result(m_ok);
    }

    WriteResult Finish() override {
        if (!m_begun) m_ok = false;
        for (Spool& spool : m_spools)
            if (!spool.Close()) m_ok = false;
        if (m_ok) m_ok = WriteArchive();
        return Result(m_ok);
    }

private:
    static WriteResult Result(bool ok) { return ok ? WriteResult::Done() : WriteResult::CannotWrite(); }

    bool WriteArchive() {
        ExportTempFile archive;
        int error = 0;
        zip_t* zip = zip_open(archive.Path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip) return false;
        bool ok = Add(zip, "version", zip_source_buffer(zip, "2", 1, 0)) &&
                  Add(zip, "metadata", zip_source_buffer(zip, m_metadata.data(), m_metadata.size(), 0));
        for (int c = 0; c < kChannelCount && ok; ++c) {
            const std::string name = "analog-1-" + std::to_string(c + 1) + "-1";
            ok = Add(zip, name, zip_source_file(zip, m_spools[static_cast<std::size_t>(c)].file.Path().c_str(), 0, -1));
        }
        if (!ok) {
            zip_discard(zip);
            return false;
        }
        // The archive is written only now, from the sources above.
        if (zip_close(zip) != 0) {
            zip_discard(zip);
            return false;
        }
        return archive.CopyTo(m_sink);
    }

    static bool Add(zip_t* zip, const std::string& name, zip_source_t* source) {
        if (!source) return false;
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        return zip_set_file_compression(zip, i, ZIP_CM_STORE, 0) == 0 && zip_file_set_mtime(zip, i, kEntryTime, 0) == 0;
    }

    ByteSink& m_sink;
    ExportHeader m_header;
    std::string m_metadata;
    std::array<Spool, kChannelCount> m_spools;
    bool m_begun = false;
    bool m_ok = true;
};

}  // namespace

std::string SigrokMetadata(const ExportHeader& header) {
    std::string text = "[device 1]\n"
                       "samplerate=" +
                       std::to_string(WavSampleRate(header.microsecondsPerPair)) +
                       "\n"
                       "total probes=0\n"
                       "total analog=" +
                       std::to_string(kChannelCount) + "\n";
    for (int c = 0; c < kChannelCount; ++c)
        text += "analog" + std::to_string(c + 1) + "=" + header.channels[static_cast<std::size_t>(c)].name + "\n";
    return text;
}

std::unique_ptr<SampleWriter> MakeSigrokSampleWriter(ByteSink& sink) {
    return std::make_unique<SigrokSampleWriter>(sink);
}

}  // namespace qv
