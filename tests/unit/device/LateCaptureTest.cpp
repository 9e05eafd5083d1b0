// The readers of a capture that timed firmware still sends after Stop: a
// block ahead of an answer is read to its end by its length and dropped,
// however it is paced, and the answer behind it is read whole.
#include <gtest/gtest.h>

#include <string>

#include "device/LateCapture.h"
#include "unit/device/FakeByteLine.h"

namespace {

using qv::test::FakeByteLine;

// A capture block as the instrument frames it: 1022 samples of `fill`.
std::string CaptureBlock(char fill = '\x70') {
    return std::string("\x03\xFE", 2) + std::string(1022, fill);
}

TEST(LateCapture, FirstByteTellsABlockFromAnAnswer) {
    struct Case {
        unsigned char byte;
        bool block;
    };
    const Case cases[] = {{0x00, true},  {0x03, true},  {0x04, true}, {0x08, true},
                          {0x09, false}, {'\r', false}, {'\n', false}, {'O', false},
                          {'E', false},  {'Q', false},  {0xFF, false}};
    for (const Case& c : cases) EXPECT_EQ(qv::StartsLikeBlock(c.byte), c.block) << int(c.byte);
}

TEST(LateCapture, ReplyBehindABlockIsItsOwn) {
    struct Case {
        const char* name;
        std::string samples;  // of the late block
        bool gaps;            // the block arrives in bursts with quiet reads between
    };
    // Samples that hold CR LF and "OK" must not end the block or pass for the answer.
    std::string tricky(1022, '\x70');
    tricky.replace(100, 6, "OK\r\n\r\n");
    const Case cases[] = {{"plain", std::string(1022, '\x70'), false},
                          {"answer-like samples", tricky, false},
                          {"bursts", std::string(1022, '\x70'), true}};
    for (const Case& c : cases) {
        FakeByteLine line;
        const std::string block = std::string("\x03\xFE", 2) + c.samples;
        for (std::size_t i = 0; i < block.size(); i += 200) {
            line.QueueBytes(block.substr(i, 200));
            if (c.gaps) line.QueueGap(40);
        }
        line.QueueBytes("OK\r\n");
        char reply[qv::kReplyBufferSize];
        const qv::LateReply r = qv::ReadReplyPastLateBlock(line, reply);
        EXPECT_TRUE(r.blockDropped) << c.name;
        EXPECT_TRUE(r.answered) << c.name;
        EXPECT_STREQ(reply, "OK\r\n") << c.name;
        EXPECT_TRUE(line.script.empty()) << c.name << ": nothing left for the next exchange";
    }
}

TEST(LateCapture, AnAnswerWithoutABlockIsReadAsUsual) {
    FakeByteLine line;
    line.QueueBytes("OK\r\n");
    char reply[qv::kReplyBufferSize];
    const qv::LateReply r = qv::ReadReplyPastLateBlock(line, reply);
    EXPECT_FALSE(r.blockDropped);
    EXPECT_TRUE(r.answered);
    EXPECT_STREQ(reply, "OK\r\n");
}

TEST(LateCapture, SilenceIsNeitherABlockNorAnAnswer) {
    FakeByteLine line;
    char reply[qv::kReplyBufferSize];
    qv::LateReply r = qv::ReadReplyPastLateBlock(line, reply);
    EXPECT_FALSE(r.blockDropped);
    EXPECT_FALSE(r.answered);
    EXPECT_STREQ(reply, "");

    // A block with no answer behind it (a command the instrument lost).
    line.QueueBytes(CaptureBlock());
    r = qv::ReadReplyPastLateBlock(line, reply);
    EXPECT_TRUE(r.blockDropped);
    EXPECT_FALSE(r.answered);
}

TEST(LateCapture, WaitingInputBeforeACommand) {
    struct Case {
        const char* name;
        std::string input;
        bool burstGap;  // a 40 ms pause inside the block, longer than the stale gap
        bool block;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"nothing", "", false, false, 0},
        {"a whole block", CaptureBlock(), false, true, 1024},
        {"a block in bursts", CaptureBlock(), true, true, 1024},
        {"a block and an answer behind it", CaptureBlock() + "OK\r\n", false, true, 1028},
        {"text", "OK\r\n", false, false, 4},
    };
    for (const Case& c : cases) {
        FakeByteLine line;
        if (c.burstGap) {
            line.QueueBytes(c.input.substr(0, 300));
            line.QueueGap(40);
            line.QueueBytes(c.input.substr(300));
        } else {
            line.QueueBytes(c.input);
        }
        const qv::LateInput in = qv::DropLateInput(line);
        EXPECT_EQ(in.blockDropped, c.block) << c.name;
        EXPECT_EQ(in.bytes, c.bytes) << c.name;
        EXPECT_TRUE(line.script.empty()) << c.name;
    }
}

TEST(LateCapture, ABlockCutShortEndsAtTheSilence) {
    FakeByteLine line;
    line.QueueBytes(CaptureBlock().substr(1, 499));  // the high length byte was read already
    line.QueueQuiet();
    line.QueueBytes("OK\r\n");
    EXPECT_EQ(qv::SkipBlockAfter(line, 0x03), 1u + 499u);
    char reply[qv::kReplyBufferSize];
    qv::ReadReply(line, reply);
    EXPECT_STREQ(reply, "OK\r\n") << "the answer after the silence is not part of the block";
}

}  // namespace
