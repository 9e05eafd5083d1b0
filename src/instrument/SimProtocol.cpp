/*
 * Splits the program's serial bytes into commands, reads and writes the settings frame, and frames
 * sample blocks. Bytes fed to CommandParser collect in m_line; Next looks for one complete command
 * at the front and erases it, either itself or through Take, so a caller repeats Next until it
 * returns nullopt. For a settings command Take leaves the digits unread in Command::text, which is
 * the form ParseSettingsFrame accepts. The encoders build the same six bytes from the other side,
 * so a changed bit position has to change in both directions.
 */
#include "instrument/SimProtocol.h"

#include <cstdio>

namespace qv::sim {

namespace {

struct NamedKind {
    const char* name;
    CommandKind kind;
};

// Both lookups scan this table. CommandKind::Unknown has no entry, so CommandName gives "?" for it
// and CommandFromName cannot return it.
constexpr NamedKind kNames[] = {
    {"WHO", CommandKind::Who},         {"SER", CommandKind::Serial},
    {"BTA", CommandKind::BtAddress},   {"SET", CommandKind::Settings},
    {"CAP", CommandKind::Capture},     {"SIN", CommandKind::Single},
    {"SCN", CommandKind::Scan},        {"REC", CommandKind::StreamStart},
    {"#SP", CommandKind::StreamStop},  {"@@@", CommandKind::Abort},
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const char* CommandName(CommandKind kind) {
    for (const auto& n : kNames)
        if (n.kind == kind) return n.name;
    return "?";
}

std::optional<CommandKind> CommandFromName(const std::string& name) {
    for (const auto& n : kNames)
        if (name == n.name) return n.kind;
    return std::nullopt;
}

std::optional<Command> CommandParser::Next() {
    for (;;) {
        const std::size_t n = m_line.size();
        // Tested before the line-end search: with a time-out byte of CR the bytes are "SIN", CR,
        // CR, LF, and the search would leave that byte in the text. A shorter start such as "SI"
        // falls through, finds no line end and waits.
        const bool single = n >= 3 && m_line[0] == 'S' && m_line[1] == 'I' && m_line[2] == 'N';
        if (single) {
            // "SIN" waits for its time-out byte before a CR LF can end it.
            if (n < 6) return std::nullopt;
            if (m_line[4] == '\r' && m_line[5] == '\n') {
                Command c;
                c.kind = CommandKind::Single;
                c.text = "SIN";
                c.timeout = m_line[3];
                m_line.erase(m_line.begin(), m_line.begin() + 6);
                return c;
            }
            // Not a well-formed "SIN": read like any other line below.
        }
        // end == n stands for "no CR LF found"; a CR in last place waits for the next byte.
        // Comparing i + 1 with n avoids n - 1, which would wrap round on an empty buffer.
        std::size_t end = n;
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (m_line[i] == '\r' && m_line[i + 1] == '\n') {
                end = i;
                break;
            }
        if (end == n) {
            // Reached only after the search failed, so 65 bytes without a line end leave as one
            // command. The two equal lengths tell Take that there was no CR LF.
            if (n > kMaxLine) return Take(n, n);
            return std::nullopt;
        }
        if (end == 0) {
            m_line.erase(m_line.begin(), m_line.begin() + 2);  // a bare CR LF is no command
            continue;
        }
        return Take(end, end + 2);
    }
}

Command CommandParser::Take(std::size_t textLength, std::size_t used) {
    Command c;
    c.text.assign(m_line.begin(), m_line.begin() + static_cast<long>(textLength));
    m_line.erase(m_line.begin(), m_line.begin() + static_cast<long>(used));
    if (used == textLength) return c;  // overlong line without CR LF: Unknown
    // The prefix decides, since CommandFromName needs the whole text to match and would miss "SET"
    // followed by digits. compare stops at the end of a shorter text, so "SE" just differs.
    if (c.text.compare(0, 3, "SET") == 0) {
        c.kind = CommandKind::Settings;  // the frame check judges length and digits
        return c;
    }
    auto kind = CommandFromName(c.text);
    // A line of just "SIN" has no time-out byte, so it stays Unknown although the table knows the
    // name.
    if (kind && *kind != CommandKind::Single) c.kind = *kind;
    return c;
}

bool IsValidGainCode(int code) {
    return code == 0 || code == 1 || code == 2 || code == 4 || code == 6 || code == 7 ||
           code == kGainGround;
}

double VoltsPerDivision(int gainCode) {
    switch (gainCode) {
    case 0: return 5.0;
    case 1: return 2.0;
    case 2: return 1.0;
    case 4: return 0.5;
    case 6: return 0.2;
    case 7: return 0.1;
    // RawFromVolts tests for this zero before it divides.
    default: return 0.0;
    }
}

int RangeIndex(int gainCode) {
    switch (gainCode) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 6: return 4;
    case 7: return 5;
    case kGainGround: return 5;
    default: return -1;
    }
}

FrameResult ParseSettingsFrame(const std::string& text) {
    FrameResult r;
    // Set first, so that the early returns report Malformed unless the checksum test changes it.
    r.error = FrameError::Malformed;
    if (text.size() != 15 || text.compare(0, 3, "SET") != 0) return r;
    int b[6];
    for (int i = 0; i < 6; ++i) {
        const int hi = HexValue(text[3 + 2 * i]);
        const int lo = HexValue(text[4 + 2 * i]);
        if (hi < 0 || lo < 0) return r;
        b[i] = hi * 16 + lo;
    }
    // Bytes 11 11 40 09 10 (hex) add up to 7B, so "SET11114009107B" passes. This comes before the
    // field checks: a frame with a bad sum and a bad gain code reports Checksum.
    if (((b[0] + b[1] + b[2] + b[3] + b[4]) & 0xFF) != b[5]) {
        r.error = FrameError::Checksum;
        return r;
    }
    // Bits without a field must be zero: the channel bytes use bits 0 to 4, byte 2 bits 0 to 6,
    // byte 4 bits 0, 1 and 4. Byte 3 is held by its range test instead.
    if ((b[0] & 0xE0) || (b[1] & 0xE0) || (b[2] & 0x80) || (b[4] & 0xEC)) return r;
    Settings s;
    for (int ch = 0; ch < 2; ++ch) {
        s.channel[ch].gainCode = b[ch] & 0x0F;
        s.channel[ch].dcCoupled = (b[ch] & 0x10) != 0;
        if (!IsValidGainCode(s.channel[ch].gainCode)) return r;
    }
    s.calibratorOn = (b[2] & 0x01) != 0;
    s.calibrator10k = (b[2] & 0x02) != 0;
    const int magnitude = (b[2] >> 2) & 0x0F;
    s.triggerLevel = (b[2] & 0x40) ? -magnitude : magnitude;
    s.timeCode = b[3];
    if (s.timeCode < 4 || s.timeCode > 18) return r;
    s.triggerSource = b[4] & 0x03;
    if (s.triggerSource > 2) return r;
    s.risingEdge = (b[4] & 0x10) != 0;
    r.error = FrameError::None;
    // Copied only after the last check, so a failed result carries default settings and not half a
    // frame.
    r.settings = s;
    return r;
}

std::vector<std::uint8_t> EncodeSettingsBytes(const Settings& s) {
    std::vector<std::uint8_t> b(6, 0);
    for (int ch = 0; ch < 2; ++ch)
        b[ch] = static_cast<std::uint8_t>((s.channel[ch].gainCode & 0x0F) |
                                          (s.channel[ch].dcCoupled ? 0x10 : 0));
    int magnitude = s.triggerLevel < 0 ? -s.triggerLevel : s.triggerLevel;
    // The level has four bits, 2 to 5; 16 << 2 would spill into the sign bit 0x40. Level 3 is sent
    // as 0x0C, -3 as 0x4C, and 0 as 0x40, which reads back as 0.
    if (magnitude > 15) magnitude = 15;
    b[2] = static_cast<std::uint8_t>((s.calibratorOn ? 0x01 : 0) | (s.calibrator10k ? 0x02 : 0) |
                                     (magnitude << 2) | (s.triggerLevel <= 0 ? 0x40 : 0));
    // Stored as given: a time code of 3 is encoded, and ParseSettingsFrame then rejects it.
    b[3] = static_cast<std::uint8_t>(s.timeCode);
    b[4] = static_cast<std::uint8_t>((s.triggerSource & 0x03) | (s.risingEdge ? 0x10 : 0));
    b[5] = static_cast<std::uint8_t>(b[0] + b[1] + b[2] + b[3] + b[4]);
    return b;
}

std::string EncodeSettingsText(const Settings& s) {
    const auto b = EncodeSettingsBytes(s);
    // Three letters, twelve digits and the terminating null fill the 16 characters exactly.
    char text[16];
    std::snprintf(text, sizeof text, "SET%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4],
                  b[5]);
    return text;
}

void AppendBlockHeader(std::vector<std::uint8_t>& out, std::size_t length) {
    // High byte first: 1024 becomes 04 00. Two bytes can announce at most 65535.
    out.push_back(static_cast<std::uint8_t>((length >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(length & 0xFF));
}

std::vector<std::uint8_t> FrameBlock(const std::vector<std::uint8_t>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(samples.size() + 2);
    AppendBlockHeader(out, samples.size());
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

}  // namespace qv::sim
