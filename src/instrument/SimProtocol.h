#pragma once
// The instrument's side of the serial protocol: splitting the program's
// bytes into commands, reading the six-byte settings frame and framing
// sample blocks. Written apart from the program's own protocol code on
// purpose, so that each checks the other.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::sim {

enum class CommandKind {
    Who,         // "WHO": identification text
    Serial,      // "SER": serial number
    BtAddress,   // "BTA": Bluetooth address
    Settings,    // "SET" + 12 hex digits
    Capture,     // "CAP": one block
    Single,      // "SIN" + time-out byte: one triggered block
    Scan,        // "SCN": roll pairs gathered since the last one
    StreamStart, // "REC"
    StreamStop,  // "#SP"
    Abort,       // "@@@"
    Unknown,     // anything else that ended in CR LF, or an overlong line
};

struct Command {
    CommandKind kind = CommandKind::Unknown;
    std::string text;          // the bytes before CR LF
    std::uint8_t timeout = 0;  // "SIN" only: the raw time-out byte
};

// The three-letter name of a command kind, as the program sends it.
const char* CommandName(CommandKind kind);
// The kind named by a three-letter name ("WHO", "#SP", ...), if any.
std::optional<CommandKind> CommandFromName(const std::string& name);

// Splits the byte stream from the program into commands. Every command
// ends in CR LF; "SIN" carries one raw byte before its CR LF, and that byte
// may itself be CR or LF (a 10 s time-out is 0x0A), so it is taken by
// position, not by searching for the line end.
class CommandParser {
public:
    // Longest line kept while waiting for CR LF; longer input is dropped as
    // one Unknown command so that garbage cannot grow the buffer.
    static constexpr std::size_t kMaxLine = 64;

    // Feeds bytes; completed commands are then taken with Next().
    void Feed(std::uint8_t byte) { m_line.push_back(byte); }
    void Feed(const std::uint8_t* data, std::size_t n) { m_line.insert(m_line.end(), data, data + n); }
    // The next complete command, if the bytes fed so far hold one.
    std::optional<Command> Next();
    void Reset() { m_line.clear(); }
    // Bytes fed that do not yet form a command.
    std::size_t Pending() const { return m_line.size(); }

private:
    Command Take(std::size_t textLength, std::size_t used);
    std::vector<std::uint8_t> m_line;
};

// Gain codes of the settings frame (codes 3 and 5 do not exist).
constexpr int kGainGround = 8;
bool IsValidGainCode(int code);
// Volts per division of a gain code; 0 for "GND" and unknown codes.
double VoltsPerDivision(int gainCode);
// Index 0..5 of the per-range zero offset that a gain code uses; "GND"
// sits on the 100 mV range's offset. -1 for unknown codes.
int RangeIndex(int gainCode);

struct ChannelSetting {
    int gainCode = 1;   // 2 V/div
    bool dcCoupled = true;
};

// The instrument's reading of a settings frame.
struct Settings {
    ChannelSetting channel[2];
    bool calibratorOn = false;
    bool calibrator10k = false;
    // Trigger level in units of 8 screen pixels above the zero line. The
    // frame counts the other way (the program's marker level grows
    // downwards): bit 6 set, q >= 0, is a level at or below zero.
    int triggerLevel = 0;
    int timeCode = 9;      // 4..18
    int triggerSource = 0; // 0 CH1, 1 CH2, 2 Line
    bool risingEdge = true;
};

enum class FrameError { None, Malformed, Checksum };

struct FrameResult {
    FrameError error = FrameError::None;
    Settings settings;  // valid only when error is None
};

// Reads "SET" + 12 hexadecimal digits (the text before CR LF). Malformed:
// wrong length, a non-hex digit, a reserved bit set, a gain code, time code
// or trigger source that does not exist. Checksum: byte 5 is not the sum of
// bytes 0..4 modulo 256. Checksum is judged first on a well-formed text.
FrameResult ParseSettingsFrame(const std::string& text);

// The frame bytes for some settings (checksum included), and its text
// without CR LF; used by tests and by anyone driving the simulator.
std::vector<std::uint8_t> EncodeSettingsBytes(const Settings& s);
std::string EncodeSettingsText(const Settings& s);

// A sample block: two big-endian length bytes, then the sample bytes.
std::vector<std::uint8_t> FrameBlock(const std::vector<std::uint8_t>& samples);
// A block header announcing `length` sample bytes.
void AppendBlockHeader(std::vector<std::uint8_t>& out, std::size_t length);

}  // namespace qv::sim
