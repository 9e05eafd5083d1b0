#pragma once
// The instrument's command protocol: the commands byte for byte, the six-byte
// settings frame, the single-capture time-out byte, the block time-out in
// countdown ticks, the firmware version code, and the readers of text replies
// and length-prefixed sample blocks over a byte line.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "device/ByteLine.h"
#include "model/FrontPanel.h"

namespace qv {

// Fixed commands: three characters and CR LF.
constexpr const char* kWhoCommand = "WHO\r\n";
constexpr const char* kSerialCommand = "SER\r\n";
constexpr const char* kBtAddressCommand = "BTA\r\n";
constexpr const char* kCaptureCommand = "CAP\r\n";
constexpr const char* kScanCommand = "SCN\r\n";
constexpr const char* kStreamStartCommand = "REC\r\n";
constexpr const char* kStreamStopCommand = "#SP\r\n";
constexpr const char* kAbortCommand = "@@@\r\n";

constexpr std::size_t kReplyBufferSize = 64;
// Sample block: two length bytes (high, low) and up to 2048 sample bytes.
constexpr std::size_t kRxBufferSize = 2050;
constexpr int kMaxBlockLength = 2048;

// What the settings frame is made of, as the front panel holds it.
struct FrameChannel {
    int voltsIndex = kDefaultVolts;  // model/VoltsScales.h
    bool dcCoupling = true;
};

struct SettingsFrameInput {
    std::array<FrameChannel, kChannelCount> channels{};
    bool calOutputOn = false;
    int calFrequency = 0;      // 0 = 1 kHz, 1 = 10 kHz
    int triggerLevel = 0;      // screen pixels
    int timeBaseIndex = kDefaultTimeBase;  // model/TimeBases.h
    int triggerSource = 0;     // 0 CH1, 1 CH2, 2 Line
    bool risingEdge = false;
};

using SettingsFrame = std::array<unsigned char, 6>;

// The part of the front panel the settings frame is made of.
SettingsFrameInput SettingsFrameInputOf(const FrontPanel& panel);
SettingsFrame ComputeSettingsFrame(const SettingsFrameInput& in);
// "SET" + the six bytes as upper-case hex pairs + CR LF (17 bytes).
std::string SettingsCommandText(const SettingsFrame& frame);
bool ReplySaysOk(const char* reply);

// Gain code of a volts-per-division index (codes 3 and 5 are never used).
int GainCode(int voltsIndex);

// The time-out byte of "SIN" as the firmware's row says (model/Firmware.h):
// the time-out in seconds, or 1.
unsigned char SingleTimeoutByte(int firmwareVersion, int singleTimeoutIndex);
// "SIN", the time-out byte, CR LF, NUL-terminated (the byte is never 0).
std::array<char, 7> SingleCaptureCommand(int firmwareVersion, int singleTimeoutIndex);
// One-second ticks a block read may wait: 5 in Normal mode, the single
// time-out plus 5 in Single mode.
int BlockTimeoutTicks(RunMode runMode, int singleTimeoutIndex);

// The code of the release the identification text names (model/Firmware.h,
// FirmwareFromId).
int VersionCodeFromId(const char* idText);

// --- Exchanges over a byte line -------------------------------------------

// Writes a NUL-terminated text one byte per write.
void SendText(ByteLine& line, const char* text);

// Replies are read until the line goes quiet: the port's whole time-out
// before the reply's CR LF, only kReplyEndGapMs after it (about 230 byte
// times at 115200 baud), so that bytes still following the line end are read
// with it. The buffer keeps the first 63 bytes and a NUL; later bytes are
// read and dropped. A line that never goes quiet is given up after
// kReplyReadLimit bytes.
constexpr std::size_t kReplyReadLimit = 4096;
constexpr int kReplyEndGapMs = 20;
void ReadReply(ByteLine& line, char (&buffer)[kReplyBufferSize]);
// The same, for a reply whose first byte the caller has already read.
void ReadReplyAfter(ByteLine& line, unsigned char first, char (&buffer)[kReplyBufferSize]);

// Drops what is already waiting on the line (bytes that followed an earlier
// answer: noise, the tail of a block) before a command whose answer is read,
// so that they are not taken for its first bytes. Ends at the first
// kStaleGapMs of quiet or after kReplyReadLimit bytes.
constexpr int kStaleGapMs = 2;
// Returns the number of bytes dropped.
std::size_t DiscardStaleInput(ByteLine& line);

// Reads and drops input until the line goes quiet (or kDrainReadLimit bytes).
constexpr std::size_t kDrainReadLimit = 1 << 20;
void DrainInput(ByteLine& line);

// Reads one sample block into buffer (kRxBufferSize bytes): two length bytes
// and the samples after them. ticks is set to startTicks and counted down by
// the one-second countdown timer elsewhere; the read ends when the block is
// complete (ticks set to 0, result 0) or when ticks reach 0 (result 1). Quiet
// reads do not end it. A length above kMaxBlockLength is read to its end but
// only the first kMaxBlockLength samples are kept, and the block fails.
// backstop bounds the whole read in case the countdown is not running. A
// line that is lost ends the read at once. received, when given, is set to
// the number of bytes read.
int ReadBlock(ByteLine& line, unsigned char* buffer, std::atomic<int>& ticks, int startTicks, int& length,
              std::chrono::milliseconds backstop, int* received = nullptr);
// The backstop for a block read of startTicks ticks.
std::chrono::milliseconds BlockBackstop(int startTicks);

}  // namespace qv
