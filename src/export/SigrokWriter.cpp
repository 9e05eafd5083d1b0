#include "export/SigrokWriter.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <cerrno>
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

// The archive's bytes on their way into the sink, for libzip as a writable
// source. libzip writes an entry's header and data, goes back to rewrite
// the header with the sizes and checksum, then goes on at the end; it never
// goes back before the start of the entry it is writing. So a seek back
// makes every byte before it final, and so does the seek on to the end
// that follows: the sink, which only appends, gets them then. What is held
// is the entry being written, one channel's floats (4 bytes a pair), in
// blocks that are used again; no second file is written and copied. A seek
// before what was handed on fails the export rather than corrupting it.
class ArchiveOut {
public:
    explicit ArchiveOut(ByteSink& sink) : m_sink(sink) { zip_error_init(&m_error); }
    ~ArchiveOut() { zip_error_fini(&m_error); }
    ArchiveOut(const ArchiveOut&) = delete;
    ArchiveOut& operator=(const ArchiveOut&) = delete;

    bool SinkOk() const { return m_sinkOk; }

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        return static_cast<ArchiveOut*>(state)->Command(data, length, command);
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;

    zip_uint64_t End() const { return m_base + m_size; }

    zip_int64_t Fail(int zipError, int systemError = 0) {
        zip_error_set(&m_error, zipError, systemError);
        return -1;
    }

    // The held bytes from position on, in place.
    void Put(zip_uint64_t position, const char* data, std::size_t length) {
        std::size_t at = m_front + static_cast<std::size_t>(position - m_base);
        const std::size_t end = at + length;
        while (m_blocks.size() * kBlock < end) {
            if (m_spare.empty()) {
                m_blocks.emplace_back(new char[kBlock]);
            } else {
                m_blocks.push_back(std::move(m_spare.back()));
                m_spare.pop_back();
            }
        }
        while (length > 0) {
            const std::size_t n = std::min(length, kBlock - at % kBlock);
            std::memcpy(m_blocks[at / kBlock].get() + at % kBlock, data, n);
            data += n;
            at += n;
            length -= n;
        }
        m_size = std::max(m_size, end - m_front);
    }

    // The held bytes before upTo into the sink.
    bool HandOn(zip_uint64_t upTo) {
        std::size_t n = static_cast<std::size_t>(upTo - m_base);
        m_base = upTo;
        m_size -= n;
        while (n > 0) {
            const std::size_t piece = std::min(n, kBlock - m_front);
            if (m_sinkOk) m_sinkOk = m_sink.Write(m_blocks.front().get() + m_front, piece);
            m_front += piece;
            n -= piece;
            if (m_front == kBlock || (m_size == 0 && n == 0)) {
                m_spare.push_back(std::move(m_blocks.front()));
                m_blocks.pop_front();
                m_front = 0;
            }
        }
        return m_sinkOk;
    }

    zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT:
            // No archive there yet: libzip starts a new one.
            return Fail(ZIP_ER_READ, ENOENT);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_REMOVE:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_BEGIN_WRITE:
            return m_base == 0 && m_size == 0 ? 0 : Fail(ZIP_ER_WRITE);
        case ZIP_SOURCE_WRITE:
            if (m_position < m_base) return Fail(ZIP_ER_WRITE);
            Put(m_position, static_cast<const char*>(data), static_cast<std::size_t>(length));
            m_position += length;
            return static_cast<zip_int64_t>(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t to = zip_source_seek_compute_offset(m_position, End(), data, length, &m_error);
            if (to < 0) return -1;
            const auto target = static_cast<zip_uint64_t>(to);
            if (target < m_base || target > End()) return Fail(ZIP_ER_SEEK);
            // Back to an entry's start, or on to the end after its header.
            if ((target < m_position || target == End()) && !HandOn(target)) return Fail(ZIP_ER_WRITE, errno);
            m_position = target;
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(m_position);
        case ZIP_SOURCE_COMMIT_WRITE:
            return HandOn(End()) ? 0 : Fail(ZIP_ER_WRITE, errno);
        case ZIP_SOURCE_ROLLBACK_WRITE:
            m_sinkOk = false;
            return 0;
        default:
            return Fail(ZIP_ER_OPNOTSUPP);
        }
    }

    ByteSink& m_sink;
    // Bytes m_base .. End() - 1, from offset m_front of the first block.
    std::deque<std::unique_ptr<char[]>> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_spare;
    std::size_t m_front = 0;
    std::size_t m_size = 0;
    zip_uint64_t m_base = 0;
    zip_uint64_t m_position = 0;
    zip_error_t m_error;
    bool m_sinkOk = true;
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
        // The chunks are cut by the count given at Begin.
        if (!m_begun || run.count > m_header.pairCount - m_written) m_ok = false;
        m_written += run.count;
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
        if (!m_begun || m_written != m_header.pairCount) m_ok = false;
        for (Spool& spool : m_spools)
            if (!spool.Close()) m_ok = false;
        if (m_ok) m_ok = WriteArchive();
        return Result(m_ok);
    }

private:
    static WriteResult Result(bool ok) { return ok ? WriteResult::Done() : WriteResult::CannotWrite(); }

    bool WriteArchive() {
        ArchiveOut out(m_sink);
        zip_source_t* target = zip_source_function_create(ArchiveOut::Callback, &out, nullptr);
        if (!target) return false;
        zip_t* zip = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        if (!zip) {
            zip_source_free(target);
            return false;
        }
        bool ok = Add(zip, "version", zip_source_buffer(zip, "2", 1, 0)) &&
                  Add(zip, "metadata", zip_source_buffer(zip, m_metadata.data(), m_metadata.size(), 0));
        // Each channel in one entry: sigrok-cli 0.7.2 fails on analog
        // channels cut into several chunks.
        for (int c = 0; c < kChannelCount && ok; ++c) {
            const std::string name = "analog-1-" + std::to_string(c + 1) + "-1";
            ok = Add(zip, name, zip_source_file(zip, m_spools[static_cast<std::size_t>(c)].file.Path().c_str(), 0, -1));
        }
        // The archive is written only now, from the sources above.
        if (!ok || zip_close(zip) != 0) {
            zip_discard(zip);
            return false;
        }
        return out.SinkOk();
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
    std::uint64_t m_written = 0;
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
