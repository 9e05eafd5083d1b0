/*
 * Checks which log headers are accepted and where the body then starts, and that the reader stays
 * within its file. The header cases start from one valid 356-byte image, change or extend it,
 * write it to a temporary file and read it back through LogReader and ReadLogHeader. The last
 * tests drive LogReader alone, for what it refuses to open and how it behaves at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "recording/LogFormat.h"
#include "recording/LogReader.h"
#include "unit/recording/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ValidHeader() {
    qv::LogHeader h;
    // Falling values give neighbouring bytes different contents, so settings copied from the wrong
    // offset fail the comparison in Cases.
    for (std::size_t i = 0; i < h.settings.size(); ++i) h.settings[i] = static_cast<std::uint8_t>(255 - i);
    // Whatever else the record holds, a log's time base is one of the table.
    qv::PutInt32LE(h.settings.data() + qv::kSettingsTimeBaseOffset, 14);
    // Eight characters: the shorter name field below holds exactly these, with no NUL after them.
    std::strcpy(h.calFileName, "AB12.cal");
    std::strcpy(h.idText, "Quarvix");
    const qv::LogHeaderImage image = qv::EncodeLogHeader(h);
    return Bytes(image.begin(), image.end());
}

// Overwrites four bytes in place, low byte first, with no bounds check: at + 4 must not pass the
// end of b.
void PutInt32(Bytes& b, std::size_t at, std::int32_t v) { qv::PutInt32LE(b.data() + at, v); }

struct HeaderCase {
    const char* name;
    std::function<Bytes()> make;
    bool valid;
    std::uint64_t bodyOffset;  // when valid
    // Whole two-byte pairs after bodyOffset; an odd last byte is dropped, so 3 bytes give 1.
    std::uint64_t pairs;
};

Bytes WithBody(Bytes b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

// The patches go by this layout: settings from 12, markers at 236 and 240, name size at 292, name
// from 296, id size at 336, id text from 340 to 356. With four body bytes the file has 360, so an
// id size of 20 ends at 340 + 20 = 360 and leaves no pairs, while 21 runs past the end.
const HeaderCase kCases[] = {
    {"stopped at once: 356 bytes", [] { return ValidHeader(); }, true, 356, 0},
    {"odd body: the last byte is not a pair", [] { return WithBody(ValidHeader(), 1); }, true, 356, 0},
    {"three bytes: one pair", [] { return WithBody(ValidHeader(), 3); }, true, 356, 1},
    {"twelfth byte not NUL", [] { Bytes b = WithBody(ValidHeader(), 4); b[11] = 'Z'; return b; }, true, 356, 2},
    {"wrong magic", [] { Bytes b = WithBody(ValidHeader(), 4); b[0] = 'q'; return b; }, false, 0, 0},
    {"first marker wrong", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 236, 0x55AB); return b; }, false, 0, 0},
    {"second marker wrong", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 240, 0xAA55); return b; }, false, 0, 0},
    {"marker byte-swapped", [] { Bytes b = WithBody(ValidHeader(), 4); b[236] = 0x55; b[237] = 0xAA; return b; }, false, 0, 0},
    {"negative name size", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 292, -1); return b; }, false, 0, 0},
    {"negative id size", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 336, -40); return b; }, false, 0, 0},
    {"huge name size", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 292, 0x7FFFFFFF); return b; }, false, 0, 0},
    {"huge id size", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 336, 0x7FFFFFF0); return b; }, false, 0, 0},
    {"id size one past the end", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 336, 21); return b; }, false, 0, 0},
    {"id size exactly to the end", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 336, 20); return b; }, true, 360, 0},
    // The time base is the log's time axis: an index outside the table is
    // no log, while every index of the table is one.
    {"time base 999", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 12 + 96, 999); return b; }, false, 0, 0},
    {"time base 19", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 12 + 96, 19); return b; }, false, 0, 0},
    {"time base -1", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 12 + 96, -1); return b; }, false, 0, 0},
    {"time base 0", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 12 + 96, 0); return b; }, true, 356, 2},
    {"time base 18", [] { Bytes b = WithBody(ValidHeader(), 4); PutInt32(b, 12 + 96, 18); return b; }, true, 356, 2},
    // The size fields are honoured as written: a shorter name field moves
    // everything after it.
    {"shorter name field honoured",
     [] {
         Bytes b = ValidHeader();
         Bytes out(b.begin(), b.begin() + 292);
         // PutInt32 writes into existing bytes, so room for the size field comes first.
         out.resize(out.size() + 4);
         PutInt32(out, 292, 8);
         out.insert(out.end(), b.begin() + 296, b.begin() + 304);
         out.insert(out.end(), b.begin() + 336, b.end());
         // The new body offset is 292 + 4 + 8 + 20 = 324, and six bytes make three pairs.
         return WithBody(out, 6);
     },
     true, 324, 3},
};

TEST(LogHeaderCheck, Cases) {
    qvtest::TempDir dir;
    for (const HeaderCase& c : kCases) {
        const Bytes file = c.make();
        const std::string path = dir.File("case.log");
        ASSERT_TRUE(qvtest::WriteFile(path, file));
        qv::LogReader reader;
        ASSERT_TRUE(reader.Open(path)) << c.name;
        qv::LogHeaderInfo info;
        const bool valid = qv::ReadLogHeader(reader, info);
        EXPECT_EQ(valid, c.valid) << c.name;
        if (valid && c.valid) {
            EXPECT_EQ(info.bodyOffset, c.bodyOffset) << c.name;
            EXPECT_EQ(info.pairCount, c.pairs) << c.name;
            EXPECT_TRUE(std::equal(info.settings.begin(), info.settings.end(), file.begin() + 12)) << c.name;
            EXPECT_EQ(reader.Position(), c.bodyOffset) << c.name << ": the body starts where the header ends";
        }
    }
}

// Every length short of a whole header is rejected, wherever the cut falls.
TEST(LogHeaderCheck, EveryCutShortHeaderIsInvalid) {
    qvtest::TempDir dir;
    const Bytes full = ValidHeader();
    const std::string path = dir.File("cut.log");
    // Stops at 355 bytes, as all 356 form a valid log with an empty body.
    for (std::size_t n = 0; n < full.size(); ++n) {
        ASSERT_TRUE(qvtest::WriteFile(path, Bytes(full.begin(), full.begin() + n)));
        qv::LogReader reader;
        ASSERT_TRUE(reader.Open(path));
        qv::LogHeaderInfo info;
        EXPECT_FALSE(qv::ReadLogHeader(reader, info)) << "header cut at " << n << " bytes";
    }
}

TEST(LogReader, RefusesWhatIsNotARegularFile) {
    qvtest::TempDir dir;
    qv::LogReader reader;
    EXPECT_FALSE(reader.Open(dir.Path()));
    EXPECT_FALSE(reader.Open(dir.File("missing.log")));
    // A device that supplies bytes without end, so a check on readability alone would let it
    // through.
    EXPECT_FALSE(reader.Open("/dev/zero"));
}

TEST(LogReader, SkipAndSeekStopAtTheEnd) {
    qvtest::TempDir dir;
    const std::string path = dir.File("ten.bin");
    ASSERT_TRUE(qvtest::WriteFile(path, Bytes(10, 7)));
    qv::LogReader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.Size(), 10u);
    EXPECT_TRUE(r.Skip(4));
    // 4 + 7 = 11 passes the 10 bytes: the skip must fail as a whole and leave the position at 4,
    // not move to the end.
    EXPECT_FALSE(r.Skip(7));
    EXPECT_EQ(r.Position(), 4u);
    EXPECT_TRUE(r.Skip(6));
    EXPECT_EQ(r.Remaining(), 0u);
    std::uint8_t b;
    EXPECT_FALSE(r.ReadExact(&b, 1));
    // A refused read or seek must leave the reader usable, as the seek back to the last byte
    // shows.
    EXPECT_FALSE(r.Seek(11));
    EXPECT_TRUE(r.Seek(9));
    EXPECT_TRUE(r.ReadExact(&b, 1));
    EXPECT_EQ(b, 7);
}

}  // namespace
