/*
 * Turns the front panel's state into the bytes the instrument takes, and reads its answers back
 * over a ByteLine. Settings pass from panel to plain input, to a six-byte frame, to hex text that
 * is sent like the fixed commands. Text replies end when the line falls quiet, while sample blocks
 * end by the length they announce. Nothing is kept here between calls; a block read shares only
 * its atomic tick counter with the countdown that runs elsewhere.
 */
#include "device/Protocol.h"

#include <cstdio>
#include <cstring>

#include "model/Firmware.h"
#include "model/SampleGeometry.h"

namespace qv {

SettingsFrameInput SettingsFrameInputOf(const FrontPanel& panel) {
    SettingsFrameInput in;
    for (int c = 0; c < kChannelCount; ++c) {
        in.channels[c].voltsIndex = panel.channels[c].volts;
        in.channels[c].dcCoupling = panel.channels[c].coupling == Coupling::Dc;
    }
    in.calOutputOn = panel.calibrator.on;
    in.calFrequency = panel.calibrator.frequency;
    in.triggerLevel = panel.trigger.level;
    in.timeBaseIndex = panel.timeBase;
    in.triggerSource = ByteOf(panel.trigger.source);
    in.risingEdge = panel.trigger.edge == TriggerEdge::Rising;
    return in;
}

int GainCode(int voltsIndex) { return NearestVoltsScale(voltsIndex).gainCode; }

SettingsFrame ComputeSettingsFrame(const SettingsFrameInput& in) {
    SettingsFrame f{};
    // The gain code sits below bit 4, which marks DC coupling: code 2 gives 0x12 with DC and 0x02
    // without.
    for (int c = 0; c < kChannelCount; ++c)
        f[c] = static_cast<unsigned char>(GainCode(in.channels[c].voltsIndex) | (in.channels[c].dcCoupling ? 0x10 : 0));
    const int q = InstrumentTriggerSteps(in.triggerLevel);
    const int magnitude = q < 0 ? -q : q;
    // Bits 2 to 5 hold the trigger magnitude, so 15 is the largest that stays clear of the sign in
    // bit 6. Zero counts as positive. With the calibrator on at 1 kHz, -3 steps give 0x0D and +3
    // give 0x4D.
    f[2] = static_cast<unsigned char>((in.calOutputOn ? 0x01 : 0) | (in.calFrequency == 1 ? 0x02 : 0) |
                                      (magnitude << 2) | (q >= 0 ? 0x40 : 0));
    f[3] = NearestTimeBase(in.timeBaseIndex).timeCode;
    f[4] = static_cast<unsigned char>((in.triggerSource & 0x03) | (in.risingEdge ? 0x10 : 0));
    // The checksum is the sum modulo 256: a total of 0x110 is sent as 0x10.
    f[5] = static_cast<unsigned char>(f[0] + f[1] + f[2] + f[3] + f[4]);
    return f;
}

std::string SettingsCommandText(const SettingsFrame& frame) {
    char text[24];
    std::snprintf(text, sizeof text, "SET%.2X%.2X%.2X%.2X%.2X%.2X\r\n", frame[0], frame[1], frame[2], frame[3],
                  frame[4], frame[5]);
    return text;
}

// OK may stand anywhere in the reply, so stray bytes before it do no harm; the empty text left by
// a silent line counts as no.
bool ReplySaysOk(const char* reply) {
    return std::strstr(reply, "OK") != nullptr;
}

unsigned char SingleTimeoutByte(int firmwareVersion, int singleTimeoutIndex) {
    if (FirmwareOf(firmwareVersion).singleTimeoutRule == SingleTimeoutRule::One) return 1;
    switch (singleTimeoutIndex) {
        case 0: return 10;
        case 1: return 20;
        case 2: return 30;
        case 3: return 60;
        default: return 120;
    }
}

std::array<char, 7> SingleCaptureCommand(int firmwareVersion, int singleTimeoutIndex) {
    return {'S', 'I', 'N', static_cast<char>(SingleTimeoutByte(firmwareVersion, singleTimeoutIndex)), '\r', '\n',
            '\0'};
}

// Each single time-out is the seconds of SingleTimeoutByte plus 5, so the two switches must change
// together. The firmware plays no part here: where the command carries 1, the wait still follows
// the index.
int BlockTimeoutTicks(RunMode runMode, int singleTimeoutIndex) {
    if (runMode != RunMode::Single) return 5;
    switch (singleTimeoutIndex) {
        case 0: return 15;
        case 1: return 25;
        case 2: return 35;
        case 3: return 65;
        default: return 125;
    }
}

int VersionCodeFromId(const char* idText) { return FirmwareFromId(idText).code; }

// Sending stops at the first NUL, so a raw byte inside a command, such as the single time-out,
// must not be 0.
void SendText(ByteLine& line, const char* text) {
    for (const char* p = text; *p; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        line.Write(&byte, 1);
    }
}

void ReadReply(ByteLine& line, char (&buffer)[kReplyBufferSize]) {
    buffer[0] = '\0';
    unsigned char first = 0;
    if (line.ReadByte(first)) ReadReplyAfter(line, first, buffer);
}

void ReadReplyAfter(ByteLine& line, unsigned char first, char (&buffer)[kReplyBufferSize]) {
    std::size_t stored = 0;
    buffer[stored++] = static_cast<char>(first);
    unsigned char byte = 0;
    // Starting from the caller's byte lets a CR read before this call pair with an LF read here.
    unsigned char previous = first;
    bool lineEnded = false;
    for (std::size_t received = 1; received < kReplyReadLimit; ++received) {
        const bool got = lineEnded ? line.ReadByteWithin(byte, kReplyEndGapMs) : line.ReadByte(byte);
        if (!got) break;
        // The last slot stays free for the NUL; reading goes on once the buffer is full, so the
        // rest of a long reply does not stay on the line.
        if (stored < kReplyBufferSize - 1) buffer[stored++] = static_cast<char>(byte);
        if (previous == '\r' && byte == '\n') lineEnded = true;
        previous = byte;
    }
    buffer[stored] = '\0';
}

std::size_t DiscardStaleInput(ByteLine& line) {
    unsigned char byte = 0;
    std::size_t received = 0;
    while (received < kReplyReadLimit && line.ReadByteWithin(byte, kStaleGapMs)) ++received;
    return received;
}

// Each read waits the port's full time-out, so this costs at least one such silence unless the
// byte limit comes first.
void DrainInput(ByteLine& line) {
    unsigned char byte = 0;
    for (std::size_t received = 0; received < kDrainReadLimit && line.ReadByte(byte); ++received) {
    }
}

std::chrono::milliseconds BlockBackstop(int startTicks) {
    // Two seconds beyond the last tick: never reached while the countdown runs.
    return std::chrono::milliseconds(1000LL * (startTicks + 2));
}

int ReadBlock(ByteLine& line, unsigned char* buffer, std::atomic<int>& ticks, int startTicks, int& length,
              std::chrono::milliseconds backstop, int* received) {
    const auto giveUpAt = line.Now() + backstop;
    // Set before the first read, since a 0 left by an earlier block would end this one after a
    // single pass.
    ticks.store(startTicks);
    buffer[0] = 0;
    int headerBytes = 0;
    int dataCount = 0;
    int result = 1;
    length = 0;
    if (received) *received = 0;
    for (;;) {
        unsigned char byte = 0;
        const bool got = line.ReadByte(byte);
        if (got && received) ++*received;
        // Tested only when no byte came, so bytes the port had already fetched are still used
        // after the line is lost.
        if (!got && line.Lost()) break;
        if (headerBytes == 0) {
            if (got) {
                buffer[0] = byte;
                // The high byte comes first: 0x08 then 0x00 means 2048 samples. If the read gives
                // up between the two, length holds only the high part.
                length = byte << 8;
                headerBytes = 1;
            }
        } else if (headerBytes == 1) {
            if (got) {
                buffer[1] = byte;
                length |= byte;
                headerBytes = 2;
            }
        } else {
            if (got) {
                // Samples beyond the buffer are read to keep the line in step
                // and dropped.
                if (dataCount < kMaxBlockLength) buffer[2 + dataCount] = byte;
                ++dataCount;
            }
            // Checked on quiet passes too, so a block of length 0 completes without a sample. It
            // also comes before the tick test, so a block whose last byte arrives as the ticks run
            // out still succeeds.
            if (dataCount >= length) {
                ticks.store(0);
                result = length > kMaxBlockLength ? 1 : 0;
                break;
            }
        }
        if (ticks.load() <= 0) break;
        if (line.Now() >= giveUpAt) break;
    }
    return result;
}

}  // namespace qv
