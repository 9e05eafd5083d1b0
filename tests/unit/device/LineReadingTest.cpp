/*
 * Exercises the functions that read and write a serial line byte by byte, with a scripted line in
 * place of a port. A test queues bytes, gaps and silences, runs one reader, then checks what it
 * returned, how many reads it took and what is still queued for the next reader. Block reads share
 * an atomic tick count with the test, which lowers it from the line's quiet callback as a timer
 * would. Two further helpers catch the extremes: a buffer with guard bytes shows writes past the
 * end, and a line that never falls silent shows that the reading loops have a limit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device/Protocol.h"
#include "unit/device/FakeByteLine.h"

namespace {

using qv::test::FakeByteLine;

// The length goes out high byte first and is not checked against `samples`, so a test can promise
// more than it sends: Block(10, two samples) gives the four bytes 0, 10, 1, 2.
std::string Block(int length, const std::string& samples) {
    std::string s;
    s.push_back(static_cast<char>((length >> 8) & 0xFF));
    s.push_back(static_cast<char>(length & 0xFF));
    return s + samples;
}

// The receive buffer with guard bytes behind it, to see any write past 2050.
struct GuardedBuffer {
    // Large enough to hold the overrun of the longest script here: 2 + 3000 bytes would end 952
    // bytes into the guard. The samples of the oversize tests must differ from 0xEE, or an overrun
    // would go unseen.
    static constexpr std::size_t kGuard = 4096;
    std::vector<unsigned char> bytes = std::vector<unsigned char>(qv::kRxBufferSize + kGuard, 0xEE);
    unsigned char* data() { return bytes.data(); }
    bool GuardIntact() const {
        for (std::size_t i = qv::kRxBufferSize; i < bytes.size(); ++i)
            if (bytes[i] != 0xEE) return false;
        return true;
    }
};

// Every quiet read stands for the time in which the countdown timer ticks.
void TickOnQuiet(FakeByteLine& line, std::atomic<int>& ticks) {
    // The callback keeps a reference to `ticks`, so the count must be alive for each read made on
    // the line.
    line.onQuiet = [&ticks] { ticks.fetch_sub(1); };
}

// A minute is far longer than these scripts run, so the tick count and not the clock decides when
// a read gives up.
constexpr auto kLongBackstop = std::chrono::milliseconds(60000);

TEST(ReadBlock, CompleteBlockStoresHeaderAndSamples) {
    FakeByteLine line;
    line.QueueBytes(Block(4, "\x01\x02\x03\x04"));
    std::atomic<int> ticks{0};
    GuardedBuffer buf;
    int length = -1;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, length, kLongBackstop), 0);
    EXPECT_EQ(length, 4);
    // Nothing in this test counts down from 5, so the zero is left by ReadBlock itself when the
    // block is complete.
    EXPECT_EQ(ticks.load(), 0);
    const unsigned char expected[6] = {0, 4, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(buf.data(), expected, 6), 0);
}

// Seven silent reads fall before, inside and after the header. The write position may advance only
// on a byte received, or the samples would land further back than expected. No callback lowers the
// ticks, so the silences cannot end the read.
TEST(ReadBlock, QuietGapsLeaveNoHoleInBuffer) {
    FakeByteLine line;
    line.QueueQuiet(2);
    // Built by count because a "\0" literal would convert to an empty string and queue no high
    // length byte.
    line.QueueBytes(std::string(1, '\0'));
    line.QueueQuiet();
    line.QueueBytes("\x03");
    line.QueueBytes("\x10");
    line.QueueQuiet(3);
    line.QueueBytes("\x20");
    line.QueueQuiet();
    line.QueueBytes("\x30");
    std::atomic<int> ticks{0};
    GuardedBuffer buf;
    int length = -1;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, length, kLongBackstop), 0);
    EXPECT_EQ(length, 3);
    const unsigned char expected[5] = {0, 3, 0x10, 0x20, 0x30};
    EXPECT_EQ(std::memcmp(buf.data(), expected, 5), 0);
}

TEST(ReadBlock, HeaderThenSilenceRunsTicksOut) {
    FakeByteLine line;
    // Ten samples are promised and two arrive, so the length can never be reached and only the
    // ticks can end the read.
    line.QueueBytes(Block(10, "\x01\x02"));
    std::atomic<int> ticks{0};
    TickOnQuiet(line, ticks);
    GuardedBuffer buf;
    int length = 0;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, length, kLongBackstop), 1);
    // Four bytes, then one quiet read per tick until none is left.
    EXPECT_EQ(line.quietReads, 5);
    // Four reads that gave a byte plus five silent ones; one more would mean the read went on
    // after the count reached zero.
    EXPECT_EQ(line.reads, 9);
}

TEST(ReadBlock, StartsTheCountdownFromTheGivenTicks) {
    FakeByteLine line;
    // A negative rest of an earlier countdown: if ReadBlock did not store its own start value
    // before the first read, it would give up at once.
    std::atomic<int> ticks{-7};
    int seenAtFirstRead = 0;
    line.onQuiet = [&] {
        // Sampled before the decrement below, so it shows the start value itself, 15 and not 14.
        if (line.quietReads == 1) seenAtFirstRead = ticks.load();
        ticks.fetch_sub(1);
    };
    GuardedBuffer buf;
    int length = 0;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 15, length, kLongBackstop), 1);
    EXPECT_EQ(seenAtFirstRead, 15);
    EXPECT_EQ(line.quietReads, 15);
}

TEST(ReadBlock, SilentLineFailsWithoutHeader) {
    FakeByteLine line;
    std::atomic<int> ticks{0};
    TickOnQuiet(line, ticks);
    GuardedBuffer buf;
    // A leftover in the first header byte must be cleared even if no byte arrives, so that an old
    // length cannot be taken for a new one.
    buf.data()[0] = 0x55;
    int length = 0;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, length, kLongBackstop), 1);
    EXPECT_EQ(buf.data()[0], 0);
}

TEST(ReadBlock, ZeroLengthCompletesAtFirstReadAfterHeader) {
    FakeByteLine line;
    line.QueueBytes(Block(0, ""));
    line.QueueBytes("\x77");  // not part of the block, but read by that first read
    std::atomic<int> ticks{0};
    GuardedBuffer buf;
    // Starts at -1 so that the 0 expected below proves the length was stored.
    int length = -1;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, length, kLongBackstop), 0);
    EXPECT_EQ(length, 0);
    // Two header reads and one more: completion is noticed only after a further read, even with no
    // samples to wait for.
    EXPECT_EQ(line.reads, 3);
}

TEST(ReadBlock, FullSizeBlockFillsBufferExactly) {
    FakeByteLine line;
    std::string samples(2048, '\0');
    // The pattern wraps at 256, so neighbouring samples differ and a shifted or repeated byte
    // shows. The last one is 2047 * 7 = 14329, stored as 249.
    for (int i = 0; i < 2048; ++i) samples[i] = static_cast<char>(i * 7);
    line.QueueBytes(Block(2048, samples));
    std::atomic<int> ticks{0};
    GuardedBuffer buf;
    int length = 0;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, length, kLongBackstop), 0);
    EXPECT_EQ(length, 2048);
    // Index 2049 is the last byte of the buffer: two header bytes and 2048 samples fill its 2050
    // exactly.
    EXPECT_EQ(buf.data()[2049], static_cast<unsigned char>(2047 * 7));
    EXPECT_TRUE(buf.GuardIntact());
}

TEST(ReadBlock, OversizeLengthIsReadToItsEndAndFails) {
    FakeByteLine line;
    // 2149 samples, 101 more than fit behind the header. They must still be taken off the line, or
    // the rest would be read as the next answer.
    const int length = 2049 + 100;
    line.QueueBytes(Block(length, std::string(length, '\x42')));
    line.QueueBytes("N");  // the next answer must still be on the line
    std::atomic<int> ticks{0};
    GuardedBuffer buf;
    int got = 0;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, got, kLongBackstop), 1);
    EXPECT_TRUE(buf.GuardIntact());
    // The last slot holds a sample, so storing stops at the end of the buffer and not before it,
    // while reading goes on.
    EXPECT_EQ(buf.data()[2049], 0x42);
    unsigned char next = 0;
    ASSERT_TRUE(line.ReadByte(next));
    EXPECT_EQ(next, 'N');
}

TEST(ReadBlock, LargestLengthFieldNeverWritesPastBuffer) {
    FakeByteLine line;
    // The header promises 65535 samples but 3000 come. Of the 3002 bytes, 952 have no room; after
    // them the silence runs the five ticks out.
    line.QueueBytes(Block(0xFFFF, std::string(3000, '\x11')));
    std::atomic<int> ticks{0};
    TickOnQuiet(line, ticks);
    GuardedBuffer buf;
    int got = 0;
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, got, kLongBackstop), 1);
    EXPECT_TRUE(buf.GuardIntact());
}

TEST(ReadBlock, StoppedCountdownEndsAtBackstop) {
    FakeByteLine line;  // silent, and nobody counts the ticks down
    std::atomic<int> ticks{0};
    GuardedBuffer buf;
    int got = 0;
    // The ticks stay at 5 for good, so only the 20 ms limit can end this loop.
    EXPECT_EQ(qv::ReadBlock(line, buf.data(), ticks, 5, got, std::chrono::milliseconds(20)), 1);
}

TEST(ReadReply, ReplyEndsAtSilence) {
    FakeByteLine line;
    line.QueueBytes("OK\r\n");
    // Without a silence here "later" would follow directly and be read as part of the reply.
    line.QueueQuiet();
    line.QueueBytes("later");
    char reply[qv::kReplyBufferSize];
    qv::ReadReply(line, reply);
    EXPECT_STREQ(reply, "OK\r\n");
}

// What arrives around a reply's CR LF, and which part of it the reply keeps.
// A reply ends a short gap after its line end, not after the port's whole
// time-out; before the line end it waits as long as the port does.
TEST(ReadReply, EndsShortlyAfterItsLineEnd) {
    struct Case {
        const char* name;
        std::function<void(FakeByteLine&)> script;
        std::string reply;
        std::string left;  // what the next reads still find
        // Silent reads that waited the port's full time-out; gaps ended by the short wait after a
        // line end are not counted.
        int fullQuietReads;
    };
    // Fifty different byte values, starting with 13, a carriage return, and with a line feed
    // further on. None is zero, which would end the text early when the reply is compared as a C
    // string.
    const std::string garbage = [] {
        std::string g;
        for (int i = 0; i < 50; ++i) g.push_back(static_cast<char>((i * 97 + 13) % 256));
        return g;
    }();
    const Case cases[] = {
        {"silence after the line end", [](FakeByteLine& l) { l.QueueBytes("OK\r\n"); }, "OK\r\n", "", 0},
        {"bytes that keep coming are read with it",
         [](FakeByteLine& l) {
             l.QueueBytes("OK\r\n");
             // The 5 ms pause is within the short wait after a line end and the 60 ms one is
             // beyond it, so "xyz" joins the reply and "late" does not.
             l.QueueGap(5);
             l.QueueBytes("xyz");
             l.QueueGap(60);
             l.QueueBytes("late");
         },
         "OK\r\nxyz", "late", 0},
        {"garbage right after the line end",
         [&garbage](FakeByteLine& l) {
             // 4 + 50 = 54 bytes, below the 63 that a reply can keep, so the cut in the expected
             // text removes nothing.
             l.QueueBytes("OK\r\n" + garbage);
             l.QueueQuiet();
             l.QueueBytes("next");
         },
         ("OK\r\n" + garbage).substr(0, 63), "next", 0},
        {"a pause inside the reply is waited out",
         [](FakeByteLine& l) {
             l.QueueBytes("O");
             // Both pauses are far longer than the short wait. The second one falls between CR and
             // LF, so a CR alone must not start that wait either.
             l.QueueGap(300);
             l.QueueBytes("K\r");
             l.QueueGap(300);
             l.QueueBytes("\n");
         },
         "OK\r\n", "", 0},
        {"no line end: the port's time-out ends it",
         [](FakeByteLine& l) {
             l.QueueBytes("ERR");
             l.QueueQuiet();
             l.QueueBytes("next");
         },
         "ERR", "next", 1},
        {"a line feed alone is no line end",
         [](FakeByteLine& l) {
             l.QueueBytes("A\nB");
             // This same pause ends a reply after CR LF. Here it must be waited out, as "C" still
             // belongs to the text.
             l.QueueGap(60);
             l.QueueBytes("C");
             l.QueueQuiet();
         },
         "A\nBC", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeByteLine line;
        c.script(line);
        char reply[qv::kReplyBufferSize];
        qv::ReadReply(line, reply);
        EXPECT_EQ(std::string(reply), c.reply);
        // Has to come before the loop below, whose last read is itself a silent one and would
        // raise the count.
        EXPECT_EQ(line.quietReads, c.fullQuietReads);
        std::string left;
        unsigned char b = 0;
        while (line.ReadByte(b)) left.push_back(static_cast<char>(b));
        EXPECT_EQ(left, c.left);
    }
}

TEST(ReadReply, NoAnswerGivesEmptyText) {
    FakeByteLine line;
    char reply[qv::kReplyBufferSize];
    // Filled with text so that a missing terminator shows as a string of x's instead of passing by
    // chance.
    std::memset(reply, 'x', sizeof reply);
    qv::ReadReply(line, reply);
    EXPECT_STREQ(reply, "");
    EXPECT_EQ(line.reads, 1);
}

TEST(ReadReply, LongReplyIsReadToItsEndAndCutToBuffer) {
    FakeByteLine line;
    std::string longReply;
    // A hundred characters without a line end: 63 are kept with a terminator behind them, the
    // other 37 are read and dropped.
    for (int i = 0; i < 100; ++i) longReply.push_back(static_cast<char>('A' + i % 26));
    line.QueueBytes(longReply);
    line.QueueQuiet();
    line.QueueBytes("Z");
    struct {
        char reply[qv::kReplyBufferSize];
        // Directly behind the reply in the same struct, so a write past its end changes these
        // bytes.
        char guard[64];
    } mem;
    std::memset(mem.guard, 0x5A, sizeof mem.guard);
    qv::ReadReply(line, mem.reply);
    EXPECT_EQ(std::string(mem.reply), longReply.substr(0, 63));
    for (char c : mem.guard) ASSERT_EQ(c, 0x5A);
    unsigned char next = 0;
    ASSERT_TRUE(line.ReadByte(next));
    EXPECT_EQ(next, 'Z');
}

// A line that never goes quiet (an instrument left streaming).
class EndlessLine : public qv::ByteLine {
public:
    std::size_t Write(const unsigned char*, std::size_t n) override { return n; }
    bool ReadByte(unsigned char& byte) override {
        ++reads;
        // Never CR or LF, so no line end can finish a reply and only the read limit can.
        byte = 'x';
        return true;
    }
    std::size_t reads = 0;
};

TEST(ReadReply, EndlessStreamIsGivenUp) {
    EndlessLine line;
    char reply[qv::kReplyBufferSize];
    qv::ReadReply(line, reply);
    EXPECT_EQ(line.reads, qv::kReplyReadLimit);
    EXPECT_EQ(std::strlen(reply), 63u);
}

TEST(DrainInput, ReadsUntilSilence) {
    FakeByteLine line;
    line.QueueBytes(std::string(5000, 'q'));
    line.QueueQuiet();
    line.QueueBytes("K");
    qv::DrainInput(line);
    // 5000 bytes and the one silent read that ends the loop; "K" is not touched.
    EXPECT_EQ(line.reads, 5001);
    EndlessLine endless;
    qv::DrainInput(endless);
    EXPECT_EQ(endless.reads, qv::kDrainReadLimit);
}

// Bytes already waiting (the tail of an earlier answer) are dropped up to
// the first short quiet; what comes after it is left for the next reader.
TEST(DiscardStaleInput, DropsWhatWaitsUpToTheFirstQuiet) {
    FakeByteLine line;
    line.QueueBytes(std::string(50, 'g'));
    // One millisecond more than the function waits, the shortest pause that must end it. That
    // failed read is the 51st.
    line.QueueGap(qv::kStaleGapMs + 1);
    line.QueueBytes("K");
    qv::DiscardStaleInput(line);
    EXPECT_EQ(line.reads, 51);
    EXPECT_EQ(line.quietReads, 0) << "waited the port's whole time-out";
    unsigned char b = 0;
    ASSERT_TRUE(line.ReadByte(b));
    EXPECT_EQ(b, 'K');

    EndlessLine endless;
    qv::DiscardStaleInput(endless);
    // The limit here is that of a reply, not the one DrainInput uses.
    EXPECT_EQ(endless.reads, qv::kReplyReadLimit);
}

TEST(SendText, OneWritePerByteWithoutTerminator) {
    FakeByteLine line;
    qv::SendText(line, "SET1111400B006D\r\n");
    EXPECT_EQ(line.written, "SET1111400B006D\r\n");
    // 15 characters and CR LF make 17 writes; an 18th would be the string's terminating zero.
    EXPECT_EQ(line.writeCalls, 17);
}

}  // namespace
