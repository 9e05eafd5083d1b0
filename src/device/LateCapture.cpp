/*
 * Tells a sample block from a text answer by its first byte and reads the block off the line by
 * its own length, either before a command goes out or ahead of that command's answer.
 */
#include "device/LateCapture.h"

namespace qv {

bool StartsLikeBlock(unsigned char firstByte) {
    return firstByte <= (kMaxBlockLength >> 8);
}

std::size_t SkipBlockAfter(ByteLine& line, unsigned char high) {
    std::size_t received = 1;
    unsigned char low = 0;
    if (!line.ReadByte(low)) return received;
    ++received;
    // The high byte comes first: 0x02 then 0x58 means 600 samples.
    const int length = (high << 8) | low;
    unsigned char byte = 0;
    for (int i = 0; i < length && line.ReadByte(byte); ++i) ++received;
    return received;
}

LateInput DropLateInput(ByteLine& line) {
    LateInput input;
    unsigned char byte = 0;
    if (!line.ReadByteWithin(byte, kStaleGapMs)) return input;
    if (StartsLikeBlock(byte)) {
        input.bytes = SkipBlockAfter(line, byte);
        input.blockDropped = true;
        // What follows the block is stale as well.
        input.bytes += DiscardStaleInput(line);
        return input;
    }
    input.bytes = 1 + DiscardStaleInput(line);
    return input;
}

LateReply ReadReplyPastLateBlock(ByteLine& line, char (&buffer)[kReplyBufferSize]) {
    LateReply reply;
    buffer[0] = '\0';
    unsigned char first = 0;
    if (!line.ReadByte(first)) return reply;
    if (StartsLikeBlock(first)) {
        SkipBlockAfter(line, first);
        reply.blockDropped = true;
        // The answer's first byte replaces the block's. Silence here returns blockDropped true,
        // answered false and an empty buffer.
        if (!line.ReadByte(first)) return reply;
    }
    ReadReplyAfter(line, first, buffer);
    reply.answered = true;
    return reply;
}

}  // namespace qv
