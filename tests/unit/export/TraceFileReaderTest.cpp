// Our export files read back: every format and option of the table that the
// reader reads gives back the values written (the round trip), a real log's
// export through files, the CSV's forms (block column, line ends, a
// spreadsheet's mark), a sigrok session cut into chunks with sigrok's rate
// text, and damaged or foreign files refused without touching the result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "export/ExportFormats.h"
#include "export/LogExport.h"
#include "export/SampleWriter.h"
#include "export/TraceFileReader.h"
#include "export/WavWriter.h"
#include "unit/recording/TempFiles.h"

namespace {

// Writes traces to bytes or files, reads them back and compares every value, step, name and
// comment that the format can hold. Header, Values and Write make the input with the format
// table's own writers, and Expected works out the double each stored number must come back as.
// Sessions and arrays that need an unusual or damaged form are put together by hand with Zip and
// Floats. A format can be missing from a build, so tests that name one look it up or ask
// TraceFormatReadable first.
std::string Fixture(const std::string& name) { return std::string(QV_TEST_DATA) + "/export/" + name; }

// The pair count must equal the samples later handed to Write, since the NumPy writer's Finish
// fails when the rows do not match the header.
qv::ExportHeader Header(std::uint64_t pairs, std::int64_t micros, std::int32_t mv1, std::int32_t mv2) {
    qv::ExportHeader header;
    header.microsecondsPerPair = micros;
    header.pairCount = pairs;
    // The empty last comment is deliberate: it has to come back as an empty string and not be
    // dropped, because the CSV branch compares the whole list.
    header.comments = {"Quarvix log: a.log", "CH1: ON, DC, 1 V/div", ""};
    header.channels[0].millivoltsPerUnit = mv1;
    header.channels[1].millivoltsPerUnit = mv2;
    return header;
}

// Screen values across a channel's range and past it (the CSV's cached
// texts end at +-512).
void Values(std::size_t n, std::vector<int>& a, std::vector<int>& b) {
    a.resize(n);
    b.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Steps of 37 modulo 1301 scatter the values over -650..650, so neighbours differ widely:
        // -650, -613, -576 and so on. Both ends lie past the cached texts.
        a[i] = static_cast<int>(i * 37 % 1301) - 650;
        // Even indexes give 0 or more, odd ones 0 or less. The subtraction is done in std::size_t
        // and wraps, and the cast to int brings the negative value back: i = 3 gives -3.
        b[i] = static_cast<int>(i % 2 == 0 ? i % 512 : 0 - i % 513);
    }
}

// Makes the whole file in one run and returns its bytes. The run only points into a and b and
// takes its count from a, so b must be at least as long. The checks are EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::string Write(const qv::ExportFormat& format, const qv::ExportOptions& options, const qv::ExportHeader& header,
                  std::uint64_t firstPair, const std::vector<int>& a, const std::vector<int>& b) {
    qv::StringSink sink;
    // Going through FactoryOf lets one helper serve every format; a format without options of its
    // own ignores them.
    const std::unique_ptr<qv::SampleWriter> writer = qv::FactoryOf(format, options)(sink);
    EXPECT_TRUE(writer->Begin(header).Ok());
    qv::SampleRun run;
    run.firstPair = firstPair;
    run.values = {a.data(), b.data()};
    run.count = a.size();
    EXPECT_TRUE(writer->Pairs(run).Ok());
    EXPECT_TRUE(writer->Finish().Ok());
    return sink.text;
}

// What a format's volts read back as: the CSV's exact decimal text, the
// float32 formats' rounding, float64 as computed.
enum class Kind { Decimal, Float64, Float32 };
// The caller compares with exact equality, so each case has to round just as the file's own path
// does; a result that is merely close would fail.
double Expected(Kind kind, const qv::ExportHeader& header, int channel, int value) {
    switch (kind) {
    case Kind::Decimal:
        // Whole millivolts divided once by 1000 give the double nearest to the decimal text. A
        // value of 6 at 40 mV is 240 / 1000.0, the same double as parsing "0.240". Multiplying by
        // 0.001 could round differently.
        return static_cast<double>(std::int64_t{value} * header.channels[static_cast<std::size_t>(channel)].millivoltsPerUnit) /
               1000.0;
    case Kind::Float64:
        return header.Volts(channel, value);
    case Kind::Float32:
        // Narrowing to float loses bits just as storing does; widening back to double is exact, so
        // the equality check still holds.
        return static_cast<double>(static_cast<float>(header.Volts(channel, value)));
    }
    // Not reached for the three kinds; it gives the function a return value on every path after
    // the switch.
    return 0;
}

TEST(TraceFileReader, EveryFormatAndOptionReadsBackWhatWasWritten) {
    // Options left unset keep their defaults, so tabPoint and semicolonPoint change just the
    // separator and float32 keeps the default CSV marks.
    qv::ExportOptions semicolonComma, tabComma, tabPoint, semicolonPoint, float32;
    semicolonComma.separator = ';';
    semicolonComma.decimal = ',';
    tabComma.separator = '\t';
    tabComma.decimal = ',';
    tabPoint.separator = '\t';
    semicolonPoint.separator = ';';
    float32.float32 = true;
    const struct {
        const char* format;
        qv::ExportOptions options;
        // Chooses the rounding in Expected and also which timing checks apply further down.
        Kind kind;
    } cases[] = {
        {"csv", {}, Kind::Decimal},          {"csv", semicolonComma, Kind::Decimal}, {"csv", tabComma, Kind::Decimal},
        {"csv", tabPoint, Kind::Decimal},    {"csv", semicolonPoint, Kind::Decimal}, {"npy", {}, Kind::Float64},
        {"npy", float32, Kind::Float32},     {"sr", {}, Kind::Float32},
    };
    // Time steps of the scope's time bases and a start part-way (a range).
    const struct {
        // The 3 us step is no whole rate in hertz (333333.33), which shows the rounding of a
        // format that stores a rate instead of times.
        std::int64_t micros;
        // The second shape's 0 mV scale makes every CH2 value 0 V whatever the sample is.
        std::int32_t mv1, mv2;
        // Moves the start away from zero: pair 123456 at 20000 us begins at 2469.12 s, where
        // float32 times are already coarse.
        std::uint64_t firstPair;
        // The last shape's two pairs are the fewest that still have a step between them; the
        // tolerance below divides by pairs - 1.
        std::size_t pairs;
    } shapes[] = {{400, 40, 4, 0, 1000}, {3, 200, 0, 250, 777}, {20000, 1, 80, 123456, 2}};
    for (const auto& c : cases) {
        const qv::ExportFormat* format = qv::FindFormatByName(c.format);
        // A format left out of this build's table must not be claimed by the reader either, so the
        // two sides have to agree on what is available.
        if (!format) {
            EXPECT_FALSE(qv::TraceFormatReadable(c.format)) << c.format;
            continue;
        }
        ASSERT_TRUE(qv::TraceFormatReadable(c.format));
        for (const auto& s : shapes) {
            SCOPED_TRACE(std::string(c.format) + " sep '" + c.options.separator + "' step " + std::to_string(s.micros));
            std::vector<int> a, b;
            Values(s.pairs, a, b);
            const qv::ExportHeader header = Header(s.pairs, s.micros, s.mv1, s.mv2);
            const std::string bytes = Write(*format, c.options, header, s.firstPair, a, b);
            qv::TraceFile trace;
            const qv::TraceReadResult read = qv::ReadTraceBytes(bytes.data(), bytes.size(), trace);
            ASSERT_TRUE(read.Ok()) << read.error;
            EXPECT_EQ(trace.format, c.format);
            // Both lengths are asserted before the loop, which indexes the two channels up to
            // s.pairs.
            ASSERT_EQ(trace.Count(), s.pairs);
            ASSERT_EQ(trace.volts[1].size(), s.pairs);
            for (std::size_t k = 0; k < s.pairs; ++k) {
                ASSERT_EQ(trace.volts[0][k], Expected(c.kind, header, 0, a[k])) << k;
                ASSERT_EQ(trace.volts[1][k], Expected(c.kind, header, 1, b[k])) << k;
            }
            // The CSV has no plain channel names: its column ch1_V comes back as CH1, without the
            // unit and in capitals.
            EXPECT_EQ(trace.channelNames[0], "CH1");
            EXPECT_EQ(trace.channelNames[1], "CH2");
            const double step = static_cast<double>(s.micros) * 1e-6;
            if (c.kind == Kind::Decimal) {
                // Exact: the time column's decimals, not their doubles' difference.
                EXPECT_EQ(trace.secondsPerPair, static_cast<double>(s.micros) / 1e6);
                EXPECT_EQ(trace.startSeconds, static_cast<double>(s.firstPair * s.micros) / 1e6);
                EXPECT_EQ(trace.comments, header.comments);
            } else if (std::string(c.format) == "sr") {
                // The session holds the rate in whole hertz, and no start.
                EXPECT_EQ(trace.secondsPerPair, 1.0 / qv::WavSampleRate(s.micros));
                EXPECT_EQ(trace.startSeconds, 0.0);
            } else {
                // From the time column: float32 times are good to 24 bits
                // of the latest one, shared over the pairs' steps.
                const double last = header.Seconds(s.firstPair + s.pairs - 1);
                // A float32 time is off by at most 2^-24 of its size, so the errors of the first
                // and last time add up to at most 2^-23 of the last one.
                const double tolerance = c.kind == Kind::Float32 ? 1.0 / (1 << 23) : 1e-12;
                // For 1000 pairs at 400 us the last time is 0.3996 s, which allows about 5e-11 s
                // on the step. With two pairs ending at 2469.14 s it allows about 0.0003 s on a
                // step of 0.02 s.
                EXPECT_NEAR(trace.secondsPerPair, step, last * tolerance / static_cast<double>(s.pairs - 1) + 1e-15);
                // With a first pair of 0 the tolerance is 0 as well, so the start must then be
                // exactly zero.
                EXPECT_NEAR(trace.startSeconds, header.Seconds(s.firstPair), header.Seconds(s.firstPair) * tolerance);
            }
            // No block column was asked for, so the reader must not invent a block, not even one
            // starting at row 0.
            EXPECT_TRUE(trace.blockStarts.empty());
        }
    }
}

// A real log's export through files, read back from the file.
TEST(TraceFileReader, ALogsExportReadsBackFromItsFile) {
    qvtest::TempDir dir;
    for (const qv::ExportFormat& format : qv::ExportFormats()) {
        // The table may hold formats that can be written but not read back; those are passed over.
        if (!qv::TraceFormatReadable(format.name)) continue;
        const std::string path = dir.File("out." + format.extensions.front());
        qv::ExportRequest request;
        request.logPath = Fixture("fixture.log");
        request.outputs.push_back({&format, path});
        request.range.startSeconds = 0.1;
        request.range.endSeconds = 0.15;
        ASSERT_EQ(qv::ExportLog(request).status, qv::ExportStatus::Ok) << format.name;
        qv::TraceFile trace;
        const qv::TraceReadResult read = qv::ReadTraceFile(path, trace);
        ASSERT_TRUE(read.Ok()) << format.name << ": " << read.error;
        // fixture-range.csv: 125 pairs from 0.1 s at 400 us, first row
        // -1.540 V and -0.194 V.
        ASSERT_EQ(trace.Count(), 125u) << format.name;
        // One tolerance serves all the formats: float32 rounding near 1.54 is under 1e-7, well
        // inside it.
        EXPECT_NEAR(trace.volts[0][0], -1.540, 1e-6) << format.name;
        EXPECT_NEAR(trace.volts[1][0], -0.194, 1e-6) << format.name;
        EXPECT_NEAR(trace.secondsPerPair, 400e-6, 1e-12) << format.name;
    }
    qv::TraceFile trace;
    EXPECT_EQ(qv::ReadTraceFile(dir.File("missing.csv"), trace).status, qv::TraceReadStatus::CannotOpen);
    // A folder can often be opened like a file and fails only when read; it still has to be
    // reported as CannotOpen and not as a damaged trace.
    EXPECT_EQ(qv::ReadTraceFile(dir.Path(), trace).status, qv::TraceReadStatus::CannotOpen);
}

// A capture program's table: the block column starts a block at each new
// number, and the step is taken within the first block.
TEST(TraceFileReader, TheCsvBlockColumnGivesTheBlocks) {
    const std::string text =
        "# capture\n"
        "block,time_s,ch1_V,ch2_V\n"
        "1,0.000000,0.100,-0.200\n"
        "1,0.000400,0.120,-0.220\n"
        "1,0.000800,0.140,-0.240\n"
        "2,0.000000,1.000,2.000\n"
        "2,0.000400,1.020,2.020\n";
    qv::TraceFile trace;
    const qv::TraceReadResult read = qv::ReadTraceBytes(text.data(), text.size(), trace);
    ASSERT_TRUE(read.Ok()) << read.error;
    // Block starts are row indexes: the three rows of block 1 are 0 to 2, so block 2 starts at 3.
    EXPECT_EQ(trace.blockStarts, (std::vector<std::size_t>{0, 3}));
    ASSERT_EQ(trace.Count(), 5u);
    EXPECT_EQ(trace.volts[0][3], 1.0);
    // Time falls back to 0 at the second block. Spreading last minus first over all five rows
    // would give 0.0001 here instead of 0.0004.
    EXPECT_EQ(trace.secondsPerPair, 0.0004);
    EXPECT_EQ(trace.comments, std::vector<std::string>{"capture"});
}

// What a spreadsheet may do to the file when it saves it again: a byte-order
// mark, "\r\n" line ends, no last line end, exponents, a sign; and channels
// of other names.
TEST(TraceFileReader, TheCsvAsASpreadsheetSavesIt) {
    // The decimal comma is readable because the names line uses semicolons. The last row mixes
    // "0,75" with "2.5e+1", so both decimal marks have to be accepted in such a table.
    const std::string text =
        "\xEF\xBB\xBF# one\r\n"
        "#\r\n"
        "time_s;ch1_V;probe_V\r\n"
        "0,5;1,25;-2\r\n"
        "\r\n"
        "0,75;+1E-3;2.5e+1";
    qv::TraceFile trace;
    const qv::TraceReadResult read = qv::ReadTraceBytes(text.data(), text.size(), trace);
    ASSERT_TRUE(read.Ok()) << read.error;
    // A lone "#" is kept as an empty comment.
    EXPECT_EQ(trace.comments, (std::vector<std::string>{"one", ""}));
    EXPECT_EQ(trace.channelNames[1], "PROBE");
    EXPECT_EQ(trace.volts[0], (std::vector<double>{1.25, 0.001}));
    EXPECT_EQ(trace.volts[1], (std::vector<double>{-2, 25}));
    EXPECT_EQ(trace.startSeconds, 0.5);
    // The blank line between the rows is not a row: the step is 0.75 - 0.5.
    EXPECT_EQ(trace.secondsPerPair, 0.25);
}

// Times whose exact difference does not fit 64 bits take the doubles'
// difference (found by the fuzz target: the shift to a common number of
// decimals overflowed).
TEST(TraceFileReader, TimesTooLongForTheExactStepTakeTheDoubles) {
    // The second time has 11 decimals. Bringing 949312441 to that many means multiplying by 10^11,
    // about 9.5e19, while a signed 64-bit number ends near 9.2e18.
    const std::string text =
        "time_s,ch1_V,ch2_V\n"
        "949312441,0,0\n"
        "0.00040009039,30,0\n"
        "-9223372036854775.807,0,0\n";
    qv::TraceFile trace;
    const qv::TraceReadResult read = qv::ReadTraceBytes(text.data(), text.size(), trace);
    ASSERT_TRUE(read.Ok()) << read.error;
    // The step is the second time minus the first, not an average over the three rows, and a
    // negative result is passed on as it is.
    EXPECT_EQ(trace.secondsPerPair, 0.00040009039 - 949312441.0);
    // Here both times have one decimal and need no shift. Their digits are plus and minus the
    // largest signed 64-bit number, so it is the subtraction itself that does not fit.
    const std::string wide = "time_s,ch1_V,ch2_V\n-922337203685477580.7,0,0\n922337203685477580.7,0,0\n";
    ASSERT_TRUE(qv::ReadTraceBytes(wide.data(), wide.size(), trace).Ok());
    EXPECT_EQ(trace.secondsPerPair, 922337203685477580.7 - -922337203685477580.7);
}

// A stored zip archive of the entries given, for sessions that our writer
// does not make (sigrok's own rate text, chunks, damage).
std::uint32_t Crc32(const std::string& s) {
    // The CRC-32 that zip archives use, bit by bit: start with all ones, shift right with the
    // reversed polynomial, invert at the end. Empty input gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : s) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}
// Appends the low bytes of v, lowest first, as zip fields are stored: 0x04034b50 in 4 bytes comes
// out as "PK", 3, 4. At most 4 bytes may be asked for, since a shift of 32 on a 32-bit value is
// undefined.
void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
}
// Lays out each entry's local header, name and data, then the central directory, then the end
// record. The directory grows in its own string during the same pass and is appended after the
// last entry.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out, central;
    for (const auto& [name, data] : entries) {
        // Taken before the local header is written, because the directory entry must point at that
        // header and not at the data.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Local and central headers share the fields in the middle, so one lambda writes both. The
        // central form adds a version field in front and the comment, disk, attribute and offset
        // fields behind.
        const auto head = [&](std::string& to, bool centralEntry) {
            Put(to, centralEntry ? 0x02014b50u : 0x04034b50u, 4);
            if (centralEntry) Put(to, 20, 2);
            Put(to, 20, 2);  // version needed
            Put(to, 0, 2);   // flags
            Put(to, 0, 2);   // stored
            Put(to, 0, 4);   // time, date
            // Computed from the data, so every archive made here starts out consistent; damage is
            // done to the bytes afterwards.
            Put(to, Crc32(data), 4);
            // Compressed and uncompressed size, equal because the entries are stored without
            // compression.
            Put(to, static_cast<std::uint32_t>(data.size()), 4);
            Put(to, static_cast<std::uint32_t>(data.size()), 4);
            Put(to, static_cast<std::uint32_t>(name.size()), 2);
            Put(to, 0, 2);
            if (centralEntry) {
                Put(to, 0, 2);  // comment
                Put(to, 0, 2);  // disk
                Put(to, 0, 2);  // internal attributes
                Put(to, 0, 4);  // external attributes
                Put(to, offset, 4);
            }
            to += name;
        };
        head(out, false);
        out += data;
        head(central, true);
    }
    // Must be read before the directory is appended; the end record uses it to say where the
    // directory begins.
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    Put(out, 0x06054b50u, 4);
    // Two 2-byte disk numbers, both zero, written as one field.
    Put(out, 0, 4);
    // The entry count goes in twice: entries on this disk and entries in all, the same for a
    // single-file archive.
    Put(out, static_cast<std::uint32_t>(entries.size()), 2);
    Put(out, static_cast<std::uint32_t>(entries.size()), 2);
    Put(out, static_cast<std::uint32_t>(central.size()), 4);
    Put(out, centralOffset, 4);
    Put(out, 0, 2);
    return out;
}
// The raw bytes of each float in the host's order, with no count or header, as the analog entries
// hold them.
std::string Floats(std::initializer_list<float> values) {
    std::string out;
    for (const float v : values) out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

TEST(TraceFileReader, ASigrokSessionInChunksWithSigroksRateText) {
    // Zip can build the archive without the library, but the reader could not open it, so the test
    // is skipped and does not fail.
    if (!qv::TraceFormatReadable("sr")) GTEST_SKIP() << "built without libzip";
    const std::string metadata =
        "[global]\nsigrok version=0.5.2\n[device 1]\nsamplerate=2.5 kHz\ntotal probes=0\ntotal analog=2\n"
        "analog1=A\nanalog2=B\n";
    // In analog-1-1-2 the third number is the channel and the last the chunk. CH1's samples come
    // as 2 + 1 and CH2's as 3 in one piece: chunks need not line up between channels, and must be
    // joined in order.
    const std::string zip = Zip({{"version", "2"},
                                 {"metadata", metadata},
                                 {"analog-1-1-1", Floats({0.5f, 1.5f})},
                                 {"analog-1-1-2", Floats({2.5f})},
                                 {"analog-1-2-1", Floats({-1, -2, -3})}});
    qv::TraceFile trace;
    const qv::TraceReadResult read = qv::ReadTraceBytes(zip.data(), zip.size(), trace);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(trace.volts[0], (std::vector<double>{0.5, 1.5, 2.5}));
    EXPECT_EQ(trace.volts[1], (std::vector<double>{-1, -2, -3}));
    EXPECT_EQ(trace.channelNames[0], "A");
    // "2.5 kHz" has to be read with its unit, giving 2500 samples a second.
    EXPECT_EQ(trace.secondsPerPair, 1.0 / 2500);
    // The session's metadata lines are handed back as the comments, starting with its first
    // section line.
    EXPECT_EQ(trace.comments.front(), "[global]");
}

TEST(TraceFileReader, ForeignAndDamagedFilesAreRefusedAndLeaveTheTrace) {
    const std::string goodMeta = "[device 1]\nsamplerate=1000\ntotal probes=0\ntotal analog=2\nanalog1=CH1\nanalog2=CH2\n";
    // Varies only the metadata and the second channel; the first always has two samples, so a ch2
    // of another length makes the channels disagree.
    const auto session = [&](const std::string& meta, const std::string& ch2) {
        return Zip({{"version", "2"}, {"metadata", meta}, {"analog-1-1-1", Floats({1, 2})}, {"analog-1-2-1", ch2}});
    };
    // The length 8 is needed because the text ends in a zero byte, which a plain C string would
    // drop.
    std::string npyHeader = std::string("\x93NUMPY\x01\x00", 8);
    // Builds a version 1.0 NumPy file from any dict and body without checking that they fit
    // together. The dict's length goes in as two bytes, low byte first.
    const auto npy = [&](const std::string& dict, const std::string& body) {
        std::string h = npyHeader;
        h += static_cast<char>(dict.size() & 0xff);
        h += static_cast<char>(dict.size() >> 8);
        return h + dict + body;
    };
    // Two rows of three float64 values, 48 bytes. A shape of (3, 3) would need 72, and (2, 3) as
    // float32 only 24, which makes the cut-short and the bytes-past-the-end cases.
    const std::string twoRows(6 * 8, '\0');
    const double nan = std::nan("");
    std::string nanRows = twoRows;
    // Byte 8 is the second number of the first row, so the NaN lands in CH1's volts and not in the
    // time column.
    std::memcpy(&nanRows[8], &nan, 8);
    const struct {
        const char* what;
        std::string bytes;
        // TooLarge is for a row count that is valid but beyond the reader's limit, and it is given
        // even though the body is empty. A count that does not fit 64 bits is Invalid.
        qv::TraceReadStatus status;
    } cases[] = {
        {"empty", "", qv::TraceReadStatus::Invalid},
        {"text", "hello\n", qv::TraceReadStatus::Invalid},
        {"comments only", "# a\n# b\n", qv::TraceReadStatus::Invalid},
        {"decimal comma between commas", "time_s,ch1_V,ch2_V\n0,5,1,2,3\n", qv::TraceReadStatus::Invalid},
        {"a column short", "time_s,ch1_V,ch2_V\n0.1,2\n", qv::TraceReadStatus::Invalid},
        {"a column more", "time_s,ch1_V,ch2_V\n0.1,2,3,4\n", qv::TraceReadStatus::Invalid},
        {"two columns named", "time_s,ch1_V\n", qv::TraceReadStatus::Invalid},
        {"unknown separator", "time_s|ch1_V|ch2_V\n", qv::TraceReadStatus::Invalid},
        {"not a number", "time_s,ch1_V,ch2_V\n0.1,x,3\n", qv::TraceReadStatus::Invalid},
        {"two points", "time_s,ch1_V,ch2_V\n0.1,1.2.3,3\n", qv::TraceReadStatus::Invalid},
        {"out of range", "time_s,ch1_V,ch2_V\n0.1,1e999,3\n", qv::TraceReadStatus::Invalid},
        {"a bare exponent", "time_s,ch1_V,ch2_V\n0.1,1e,3\n", qv::TraceReadStatus::Invalid},
        {"a bare sign", "time_s,ch1_V,ch2_V\n0.1,-,3\n", qv::TraceReadStatus::Invalid},
        {"an overlong number", "time_s,ch1_V,ch2_V\n0.1," + std::string(100, '1') + ",3\n", qv::TraceReadStatus::Invalid},
        {"a bad block", "block,time_s,ch1_V,ch2_V\nx,0.1,1,3\n", qv::TraceReadStatus::Invalid},
        {"npy: big-endian", npy("{'descr': '>f8', 'fortran_order': False, 'shape': (2, 3), }", twoRows),
         qv::TraceReadStatus::Invalid},
        {"npy: two columns", npy("{'descr': '<f8', 'fortran_order': False, 'shape': (4, 2), }", twoRows),
         qv::TraceReadStatus::Invalid},
        {"npy: cut short", npy("{'descr': '<f8', 'fortran_order': False, 'shape': (3, 3), }", twoRows),
         qv::TraceReadStatus::Invalid},
        {"npy: bytes past the end", npy("{'descr': '<f4', 'fortran_order': False, 'shape': (2, 3), }", twoRows),
         qv::TraceReadStatus::Invalid},
        {"npy: a header past the end", npyHeader + "\xff\xff{", qv::TraceReadStatus::Invalid},
        {"npy: not a number", npy("{'descr': '<f8', 'fortran_order': False, 'shape': (2, 3), }", nanRows),
         qv::TraceReadStatus::Invalid},
        {"npy: too many rows", npy("{'descr': '<f8', 'fortran_order': False, 'shape': (99999999999, 3), }", ""),
         qv::TraceReadStatus::TooLarge},
        {"npy: a shape past 64 bits", npy("{'descr': '<f8', 'fortran_order': False, 'shape': (99999999999999999999999, 3), }", ""),
         qv::TraceReadStatus::Invalid},
        {"sr: one channel short", session(goodMeta, Floats({1})), qv::TraceReadStatus::Invalid},
        {"sr: a channel missing",
         Zip({{"version", "2"}, {"metadata", goodMeta}, {"analog-1-1-1", Floats({1, 2})}}),
         qv::TraceReadStatus::Invalid},
        {"sr: logic channels", session("[device 1]\nsamplerate=1000\ntotal probes=8\ntotal analog=2\nanalog1=a\nanalog2=b\n",
                                       Floats({1, 2})),
         qv::TraceReadStatus::Invalid},
        {"sr: no rate", session("[device 1]\ntotal probes=0\ntotal analog=2\nanalog1=a\nanalog2=b\n", Floats({1, 2})),
         qv::TraceReadStatus::Invalid},
        {"sr: a bad rate", session("[device 1]\nsamplerate=fast\ntotal probes=0\ntotal analog=2\nanalog1=a\nanalog2=b\n",
                                   Floats({1, 2})),
         qv::TraceReadStatus::Invalid},
        {"sr: a partial float", session(goodMeta, Floats({1, 2}) + "x"), qv::TraceReadStatus::Invalid},
        {"sr: version 1", Zip({{"version", "1"}, {"metadata", goodMeta}}), qv::TraceReadStatus::Invalid},
        {"zip: not a zip", "PK\x03\x04 and then nothing", qv::TraceReadStatus::Invalid},
    };
    for (const auto& c : cases) {
        qv::TraceFile trace;
        // Marks set beforehand show that a refused read leaves the caller's trace alone, even when
        // it fails late, after some data was already parsed.
        trace.format = "kept";
        trace.volts[0] = {7.0};
        const qv::TraceReadResult read = qv::ReadTraceBytes(c.bytes.data(), c.bytes.size(), trace);
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_FALSE(read.error.empty()) << c.what;
        EXPECT_EQ(trace.format, "kept") << c.what;
        EXPECT_EQ(trace.volts[0], std::vector<double>{7.0}) << c.what;
    }
    // A damaged entry: one byte of the stored samples changed fails the
    // entry's checksum.
    if (qv::TraceFormatReadable("sr")) {
        std::string zip = session(goodMeta, Floats({1, 2}));
        const std::string samples = Floats({1, 2});
        // Changes 1.0f to about 1.00195 on a little-endian host. That is still an ordinary number
        // and no length changes, so only the checksum can reveal it.
        zip[zip.find(samples) + 1] ^= 0x40;
        qv::TraceFile trace;
        EXPECT_EQ(qv::ReadTraceBytes(zip.data(), zip.size(), trace).status, qv::TraceReadStatus::Invalid);
    }
}

// Every file of ours cut short at any length is refused, or read as the
// rows it still holds (a CSV cut at a line end is a shorter table), never
// more than were written.
TEST(TraceFileReader, EveryFileCutShortIsRefusedOrShorter) {
    std::vector<int> a, b;
    Values(40, a, b);
    const qv::ExportHeader header = Header(a.size(), 400, 20, 4);
    for (const char* name : {"csv", "npy", "sr"}) {
        const qv::ExportFormat* format = qv::FindFormatByName(name);
        if (!format) continue;
        const std::string bytes = Write(*format, {}, header, 0, a, b);
        // Tries every length from empty to one byte short; the full file is left out because it
        // would read correctly.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            qv::TraceFile trace;
            const qv::TraceReadResult read = qv::ReadTraceBytes(bytes.data(), n, trace);
            // Only the CSV may succeed when cut, as nothing in it states the row count. The NumPy
            // header does state it, and a zip's directory sits at the end, so any cut there is
            // noticed.
            if (std::string(name) == "csv" && read.Ok()) {
                // Equal is allowed: losing just the last line end, or a final digit, still leaves
                // all 40 rows.
                EXPECT_LE(trace.Count(), a.size());
                continue;
            }
            EXPECT_EQ(read.status, qv::TraceReadStatus::Invalid) << name << " cut at " << n;
        }
    }
}

}  // namespace
