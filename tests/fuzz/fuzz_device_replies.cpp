// The reply and block readers fed whatever an instrument might send: any
// bytes, silences, a length field up to 65535, replies far beyond the reply
// buffer, and lines that never go quiet. Each reader must end, keep its
// buffer bounds and hand back exactly the bytes it was sent.
//
// Input: byte 0 holds the options, byte 1 the single time-out choice, the
// rest is the line's script.
//   bit 0  after the script the line repeats it forever (an endless stream);
//          otherwise it stays quiet
//   bit 1  a script byte 0xFE is a quiet read instead of a byte
//   bit 2  Single mode (longer block time-out) instead of Normal
//   bits 3-5 all set: also drain the line (kept rare: a drain of an endless
//          line reads its whole 1 MiB limit)
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "device/ByteLine.h"
#include "device/Identification.h"
#include "device/Protocol.h"

namespace {

constexpr std::uint8_t kEndless = 1, kQuietByte = 2, kSingle = 4, kDrain = 0x38;
constexpr unsigned char kQuietMark = 0xFE;
// The line carries 11 520 bytes a second; a quiet read lasts half a second.
constexpr std::size_t kBytesPerTick = 11520;

// Plays the script as the instrument's side of the line. Time passes as the
// countdown timer would see it: one tick per second of bytes or per two quiet
// reads, so readers that count ticks end as they do on a real line.
class ScriptLine : public qv::ByteLine {
public:
    ScriptLine(const std::uint8_t* script, std::size_t size, std::uint8_t options, std::atomic<int>* ticks)
        : m_script(script), m_size(size), m_options(options), m_ticks(ticks) {}

    std::size_t Write(const unsigned char*, std::size_t n) override { return n; }

    bool ReadByte(unsigned char& byte) override {
        ++reads;
        if (m_pos >= m_size) {
            if (!(m_options & kEndless) || m_size == 0) return Quiet();
            m_pos = 0;
        }
        const unsigned char next = m_script[m_pos++];
        if ((m_options & kQuietByte) && next == kQuietMark) return Quiet();
        byte = next;
        delivered.push_back(next);
        if (m_ticks && delivered.size() % kBytesPerTick == 0) m_ticks->fetch_sub(1);
        return true;
    }

    std::vector<unsigned char> delivered;
    std::size_t reads = 0;

private:
    bool Quiet() {
        if (m_ticks && (++m_quiet % 2) == 0) m_ticks->fetch_sub(1);
        return false;
    }

    const std::uint8_t* m_script;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::uint8_t m_options;
    std::atomic<int>* m_ticks;
    std::size_t m_quiet = 0;
};

qvfuzz::Bytes Script(std::uint8_t options, std::uint8_t timeoutChoice, const qvfuzz::Bytes& line) {
    qvfuzz::Bytes b{options, timeoutChoice};
    b.insert(b.end(), line.begin(), line.end());
    return b;
}

qvfuzz::Bytes Block(int length, int actual) {
    qvfuzz::Bytes b{static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xff)};
    for (int i = 0; i < actual; ++i) b.push_back(static_cast<std::uint8_t>(112 + (i % 2 ? -(i % 30) : i % 30)));
    return b;
}

void CheckReply(const ScriptLine& line, const char* reply) {
    const std::size_t text = strnlen(reply, qv::kReplyBufferSize);
    QVFUZZ_CHECK(text < qv::kReplyBufferSize);
    QVFUZZ_CHECK(line.delivered.size() <= qv::kReplyReadLimit);
    // The reply is the bytes received up to the buffer's end or the first NUL.
    const std::size_t kept = std::min(line.delivered.size(), qv::kReplyBufferSize - 1);
    QVFUZZ_CHECK(text == 0 || std::memcmp(reply, line.delivered.data(), text) == 0);
    QVFUZZ_CHECK(text == kept || line.delivered[text] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    const qvfuzz::Bytes who = qvfuzz::ToBytes("Quarvix 2.01 DSO\r\n");
    qvfuzz::WriteSeed(dir, "block-normal", Script(0, 0, Block(1022, 1022)));
    qvfuzz::WriteSeed(dir, "block-empty", Script(0, 0, Block(0, 0)));
    qvfuzz::WriteSeed(dir, "block-cut", Script(kSingle, 4, Block(1022, 300)));
    qvfuzz::WriteSeed(dir, "block-oversize", Script(0, 0, Block(2100, 2100)));
    qvfuzz::WriteSeed(dir, "block-max-length", Script(kEndless, 0, Block(65535, 16)));
    qvfuzz::Bytes gaps = Block(40, 40);
    for (std::size_t i = 3; i < gaps.size(); i += 7) gaps.insert(gaps.begin() + i, kQuietMark);
    qvfuzz::WriteSeed(dir, "block-gaps", Script(kQuietByte, 1, gaps));
    qvfuzz::Bytes ident;
    for (const char* answer : {"Quarvix 2.01 DSO\r\n", "Quarvix 2.01 DSO\r\n", "QV20417\r\n", "98D3-31-F5A2B4\r\n"}) {
        const qvfuzz::Bytes a = qvfuzz::ToBytes(answer);
        ident.insert(ident.end(), a.begin(), a.end());
        ident.push_back(kQuietMark);
    }
    qvfuzz::WriteSeed(dir, "identification", Script(kQuietByte, 0, ident));
    qvfuzz::WriteSeed(dir, "reply-endless", Script(kEndless, 0, who));
    qvfuzz::WriteSeed(dir, "reply-long", Script(0, 0, qvfuzz::Bytes(200, 'Q')));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t options = data[0];
    const int timeoutChoice = data[1] % 6;
    const std::uint8_t* script = data + 2;
    const std::size_t scriptSize = size - 2;

    {
        // Exactly the reply buffer's size on the heap, so a byte past it shows.
        std::unique_ptr<char[]> storage(new char[qv::kReplyBufferSize]);
        char (&reply)[qv::kReplyBufferSize] = *reinterpret_cast<char (*)[qv::kReplyBufferSize]>(storage.get());
        ScriptLine line(script, scriptSize, options, nullptr);
        qv::ReadReply(line, reply);
        CheckReply(line, reply);
    }
    {
        ScriptLine line(script, scriptSize, options, nullptr);
        const qv::Identification id = qv::IdentifyOverLine(line);
        QVFUZZ_CHECK(id.idText.size() <= qv::kIdTextLength);
        QVFUZZ_CHECK(id.serialText.size() <= qv::kSerialTextLength);
        QVFUZZ_CHECK(id.btAddressText.size() <= qv::kBtAddressTextLength);
        // Texts that name a file and title the window: no line end, no
        // control byte, whatever the line sent.
        for (const std::string* text : {&id.idText, &id.serialText, &id.btAddressText})
            for (const char c : *text) QVFUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        std::string calName;
        if (qv::BuildCalFileName(id.serialText, id.btAddressText, calName))
            QVFUZZ_CHECK(calName.find_first_of("<>:\"/\\|?*") == std::string::npos);
        // Four exchanges, each dropping at most kReplyReadLimit stale bytes
        // before its command and reading at most kReplyReadLimit of its
        // reply: an endless stream is never followed further.
        QVFUZZ_CHECK(line.delivered.size() <= 4 * 2 * qv::kReplyReadLimit);
        if (id.answered) {
            const int v = id.firmwareVersion;
            QVFUZZ_CHECK(v == 100 || v == 101 || v == 110 || v == 120 || v == 200 || v == 201 || v == 210);
        }
    }
    {
        std::atomic<int> ticks{0};
        ScriptLine line(script, scriptSize, options, &ticks);
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[qv::kRxBufferSize]);
        const qv::RunMode runMode = (options & kSingle) ? qv::RunMode::Single : qv::RunMode::Normal;
        const int startTicks = qv::BlockTimeoutTicks(runMode, timeoutChoice);
        int length = -1;
        const int result = qv::ReadBlock(line, buffer.get(), ticks, startTicks, length, qv::BlockBackstop(startTicks));
        QVFUZZ_CHECK(result == 0 || result == 1);
        if (result == 0) {
            // A complete block is its two length bytes and exactly L samples.
            QVFUZZ_CHECK(ticks.load() == 0);
            QVFUZZ_CHECK(length >= 0 && length <= qv::kMaxBlockLength);
            // (An empty block completes on the first read after its header,
            // whether that read brought a byte or not.)
            const std::size_t expected = static_cast<std::size_t>(length) + 2;
            QVFUZZ_CHECK(line.delivered.size() == expected || (length == 0 && line.delivered.size() == 3));
            QVFUZZ_CHECK(std::memcmp(buffer.get(), line.delivered.data(), line.delivered.size()) == 0);
        } else {
            // Given up: either the ticks ran out or the length was too long.
            QVFUZZ_CHECK(ticks.load() <= 0);
            QVFUZZ_CHECK(line.delivered.size() <= 65535 + 2);
        }
    }
    if ((options & kDrain) == kDrain) {
        ScriptLine line(script, scriptSize, options, nullptr);
        qv::DrainInput(line);
        QVFUZZ_CHECK(line.delivered.size() <= qv::kDrainReadLimit);
    }
    return 0;
}
