// Our sigrok session read back through libzip: "version" 2, the
// "metadata" of one device with two analog channels and no logic ones,
// each channel's volts as little-endian 32-bit floats in its entries
// "analog-1-N-1", "analog-1-N-2", ... (N the channel's number in the
// metadata's "analogN=" key), joined in order. The sample rate may be a
// number of hertz (ours) or sigrok's own text ("2.5 kHz").
#include <zip.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "export/TraceFormatReaders.h"

namespace qv {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the sigrok reader copies the file's little-endian floats into the machine's"
#endif

constexpr std::size_t kMaxMetadataBytes = 64 * 1024;

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// An entry's bytes, whole, when it is there and at most limit bytes long.
enum class Entry { Read, Missing, TooLong, Damaged };
// The stated size is compared with limit before bytes is resized to it, which also replaces what
// an earlier call left there. After a Damaged result bytes may hold part of the entry, so use it
// only after Read.
Entry ReadEntry(zip_t* zip, const std::string& name, std::uint64_t limit, std::string& bytes) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip, name.c_str(), 0, &st) != 0) return Entry::Missing;
    if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_INDEX)) return Entry::Damaged;
    if (st.size > limit) return Entry::TooLong;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip, st.index, 0));
    if (!file) return Entry::Damaged;
    bytes.resize(static_cast<std::size_t>(st.size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may return less than asked for, so the loop goes on from done. A 0 before the
        // stated size is reached means the entry is shorter than it claims.
        const zip_int64_t n = zip_fread(file.get(), &bytes[done], bytes.size() - done);
        if (n <= 0) return Entry::Damaged;
        done += static_cast<std::size_t>(n);
    }
    // The end, where libzip checks the entry's checksum.
    char extra;
    // Must give 0: a 1 would mean data beyond the stated size, a -1 a failed read or checksum.
    if (zip_fread(file.get(), &extra, 1) != 0) return Entry::Damaged;
    return Entry::Read;
}

// "48000", "2500000", "2.5 kHz", "1 MHz": hertz, or false.
bool ParseSampleRate(std::string_view text, double& hertz) {
    text = Trim(text);
    std::size_t n = 0;
    while (n < text.size() && ((text[n] >= '0' && text[n] <= '9') || text[n] == '.')) ++n;
    double value = 0;
    // The scan above admits only digits and points, so no sign, exponent or "inf" gets here. "2.5
    // kHz" gives n = 3 and 2.5, then the unit scales it to 2500; "1.2.3" is refused because
    // parsing stops before n.
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + n, value);
    if (n == 0 || r.ec != std::errc() || r.ptr != text.data() + n) return false;
    const std::string_view unit = Trim(text.substr(n));
    double scale = 0;
    if (unit.empty() || unit == "Hz")
        scale = 1;
    else if (unit == "kHz")
        scale = 1e3;
    else if (unit == "MHz")
        scale = 1e6;
    else if (unit == "GHz")
        scale = 1e9;
    else
        return false;
    hertz = value * scale;
    return std::isfinite(hertz) && hertz > 0;
}

// A whole number from 0 to 999 with nothing after it. On false, value may still have been changed:
// "12a" leaves 12 there.
bool ParseSmall(std::string_view text, int& value) {
    text = Trim(text);
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() && value >= 0 &&
           value < 1000;
}

}  // namespace

// Appends to trace.volts, so trace must come in with those empty. On failure it may be left half
// filled.
TraceReadResult ReadSigrokTrace(const char* data, std::size_t size, TraceFile& trace) {
    static const char kNotOurs[] = "not a sigrok session of two analog channels";
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves data with the caller: libzip reads from it in place, so it has to outlive zip.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_error_fini(&error);
    if (!source) return TraceInvalid(kNotOurs);
    // Once open, the archive owns the source; when opening fails it is still ours, hence the
    // zip_source_free below.
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, nullptr));
    if (!zip) {
        zip_source_free(source);
        return TraceInvalid("not a sigrok session (a damaged zip archive)");
    }

    std::string version, metadata;
    if (ReadEntry(zip.get(), "version", 16, version) != Entry::Read || Trim(version) != "2")
        return TraceInvalid(kNotOurs);
    if (ReadEntry(zip.get(), "metadata", kMaxMetadataBytes, metadata) != Entry::Read) return TraceInvalid(kNotOurs);

    // The first device's section: its rate, its channels' numbers and names.
    double hertz = 0;
    // Without a "total analog" line the -1 fails the check after the loop, while a missing "total
    // probes" counts as no logic channels.
    int analogs = -1, probes = 0;
    std::array<int, kChannelCount> numbers{};
    std::string section;
    std::size_t channels = 0;
    std::string_view rest(metadata);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty()) continue;
        // Kept before the section is looked at, so headers and lines of other sections are kept
        // too.
        trace.comments.emplace_back(line);
        if (line.front() == '[') {
            section = std::string(line);
            continue;
        }
        if (section != "[device 1]") continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "samplerate" && !ParseSampleRate(value, hertz)) return TraceInvalid("the session's sample rate cannot be read");
        if (key == "total analog" && !ParseSmall(value, analogs)) return TraceInvalid(kNotOurs);
        if (key == "total probes" && !ParseSmall(value, probes)) return TraceInvalid(kNotOurs);
        int number = 0;
        // "analog2" gives number 2; "total analog" does not match, and a key whose tail is no
        // number is passed over.
        if (key.substr(0, 6) == "analog" && ParseSmall(key.substr(6), number)) {
            if (channels >= static_cast<std::size_t>(kChannelCount)) return TraceInvalid(kNotOurs);
            // Channels go by the order of their lines, not by number: "analog3" before "analog1"
            // gives numbers {3, 1}.
            numbers[channels] = number;
            trace.channelNames[channels] = std::string(value);
            ++channels;
        }
    }
    if (analogs != kChannelCount || probes != 0 || channels != static_cast<std::size_t>(kChannelCount) || hertz <= 0)
        return TraceInvalid(kNotOurs);

    for (std::size_t c = 0; c < static_cast<std::size_t>(kChannelCount); ++c) {
        std::vector<double>& volts = trace.volts[c];
        std::string bytes;
        for (int chunk = 1;; ++chunk) {
            const std::string name = "analog-1-" + std::to_string(numbers[c]) + "-" + std::to_string(chunk);
            // Bytes left under the pair limit, 2^28 for the first chunk. volts never grows past
            // kMaxTracePairs, since longer entries come back as TooLong, so the subtraction cannot
            // wrap.
            const std::uint64_t room = (kMaxTracePairs - volts.size()) * sizeof(float);
            const Entry entry = ReadEntry(zip.get(), name, room, bytes);
            if (entry == Entry::Missing) {
                if (chunk == 1) return TraceInvalid("the session lacks the samples of " + trace.channelNames[c]);
                break;
            }
            if (entry == Entry::TooLong) return TraceTooLarge();
            if (entry == Entry::Damaged || bytes.size() % sizeof(float) != 0)
                return TraceInvalid("the samples of " + trace.channelNames[c] + " are damaged");
            const std::size_t first = volts.size();
            volts.resize(first + bytes.size() / sizeof(float));
            for (std::size_t k = first; k < volts.size(); ++k) {
                float v;
                // Copied because the bytes need not be aligned for a float; k - first counts from
                // this chunk's start, not the channel's.
                std::memcpy(&v, bytes.data() + (k - first) * sizeof(float), sizeof v);
                if (!std::isfinite(v)) return TraceInvalid("the session holds a value that is not a number");
                volts[k] = static_cast<double>(v);
            }
        }
    }
    // TraceFile::Count() looks at channel 0 alone and speaks for both.
    if (trace.volts[0].size() != trace.volts[1].size())
        return TraceInvalid("the session's channels hold different numbers of samples");
    trace.format = "sr";
    // ParseSampleRate has refused zero and infinity, and the check after the metadata loop a
    // missing rate; 2500 Hz gives 0.0004 s.
    trace.secondsPerPair = 1.0 / hertz;
    return {};
}

}  // namespace qv
