#pragma once
// A capture the instrument still sends after the program stopped waiting for
// it: timed firmware goes on with a single capture until its own time-out,
// and what it captures comes ahead of the answer to anything sent since.
// These readers tell such a block from an answer by its first byte, read it
// to its end by its length and drop it, so that the next exchange gets its
// own reply and no block is taken for the answer to a command it did not
// answer.
#include <cstddef>

#include "device/ByteLine.h"
#include "device/Protocol.h"

namespace qv {

// Text answers are printable (or begin with CR LF); the blocks the program
// reads hold at most kMaxBlockLength samples, so their high length byte is
// 0..8.
bool StartsLikeBlock(unsigned char firstByte);

// Reads the rest of a block whose first length byte `high` has been read:
// the low length byte and that many samples, each within the port's
// time-out, all dropped. Returns the bytes read, `high` included; short when
// the line went quiet first.
std::size_t SkipBlockAfter(ByteLine& line, unsigned char high);

struct LateInput {
    bool blockDropped = false;  // a block came and was read away
    std::size_t bytes = 0;      // bytes dropped in all
};

// Drops what is already waiting on the line (within kStaleGapMs) before a
// command goes out: a block is read to its end, however it is paced, and
// anything else up to the first quiet gap.
LateInput DropLateInput(ByteLine& line);

struct LateReply {
    bool blockDropped = false;  // a block came first and was read away
    bool answered = false;      // an answer came (after the block, if any)
};

// The answer to a command sent while a late capture may still come: a block
// that comes first is read away, then the answer is read as ReadReply reads
// it. Silence leaves both false.
LateReply ReadReplyPastLateBlock(ByteLine& line, char (&buffer)[kReplyBufferSize]);

}  // namespace qv
