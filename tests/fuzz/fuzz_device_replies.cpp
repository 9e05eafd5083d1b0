// The reply and block readers fed whatever an instrument might send: any
// bytes, silences, a length field up to 65535, replies far beyond the reply
// buffer, and lines that never go quiet. Each reader must end, keep its
// buffer bounds and hand back exactly the bytes it was sent.
//
// Input: byte 0 holds the options, byte 1 the reader and the single time-out
// choice, the rest is the line's script.
//   bit 0  after the script the line repeats it forever (an endless stream);
//          otherwise it stays quiet
//   bit 1  a script byte 0xFE is a quiet read instead of a byte
//   bit 2  Single mode (longer block time-out) instead of Normal
//   bit 6  the countdown timer is not running: only the block read's own
//          backstop ends it
// Byte 1: bits 0-2 the single time-out choice (modulo 6), bits 3-4 the
// reader: a reply, the identification's four exchanges, a block, a drain.
// One reader an input: an endless line costs each reader up to tens of
// thousands of reads, and the fuzzer tells the readers apart by coverage.
//
// The line keeps its own clock: a byte takes its time at 115200 baud, a
// quiet read the time-out it waited, and nothing takes real time, so a
// reader that gives up after seconds of silence is run as fast as one that
// gets its answer.
#include <algorithm>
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

constexpr std::uint8_t kEndless = 1, kQuietByte = 2, kSingle = 4, kNoCountdown = 0x40;
enum Reader : std::uint8_t { kReply = 0, kIdentify = 1, kBlock = 2, kDrain = 3 };
constexpr unsigned char kQuietMark = 0xFE;
// The line carries 11 520 bytes a second; a read that finds nothing waits
// the port's time-out of half a second, or the quiet gap it was given.
constexpr std::int64_t kNanosPerSecond = 1000000000;
constexpr std::int64_t kBytesPerSecond = 11520;
constexpr int kReadTimeoutMs = 500;

// What the line delivers, in order: the script without its quiet marks
// (when they are marks), once or over and over. Reader checks compare with
// it instead of keeping every byte delivered, which for an endless line is
// most of a megabyte.
class Delivery {
public:
    Delivery(const std::uint8_t* script, std::size_t size, std::uint8_t options)
        : m_endless(options & kEndless) {
        m_bytes.reserve(size);
        for (std::size_t i = 0; i < size; ++i)
            if (!((options & kQuietByte) && script[i] == kQuietMark)) m_bytes.push_back(script[i]);
        m_everyReadBrings = m_endless && !m_bytes.empty() && m_bytes.size() == size;
    }
    // Byte k of what the line has delivered (k below the count delivered).
    QVFUZZ_UNTRACED unsigned char At(std::size_t k) const { return m_bytes[m_endless ? k % m_bytes.size() : k]; }
    // Whether the first n delivered bytes are those of buffer.
    QVFUZZ_UNTRACED bool Matches(const unsigned char* buffer, std::size_t n) const {
        for (std::size_t done = 0; done < n;) {
            const std::size_t at = m_endless ? done % m_bytes.size() : done;
            const std::size_t run = std::min(n - done, m_bytes.size() - at);
            if (std::memcmp(buffer + done, m_bytes.data() + at, run) != 0) return false;
            done += run;
        }
        return true;
    }
    // An endless line with no quiet at all: every read brings a byte.
    bool EveryReadBrings() const { return m_everyReadBrings; }

private:
    bool m_endless;
    bool m_everyReadBrings = false;
    std::vector<unsigned char> m_bytes;
};

// Plays the script as the instrument's side of the line, on a clock of its
// own. When given ticks, it is also the one-second countdown timer: a tick
// goes each time its clock passes a whole second.
class ScriptLine : public qv::ByteLine {
public:
    ScriptLine(const std::uint8_t* script, std::size_t size, std::uint8_t options, std::atomic<int>* ticks)
        : m_script(script), m_size(size), m_options(options), m_ticks(ticks) {}

    std::size_t Write(const unsigned char*, std::size_t n) override { return n; }

    QVFUZZ_UNTRACED bool ReadByte(unsigned char& byte) override { return Read(byte, kReadTimeoutMs); }
    QVFUZZ_UNTRACED bool ReadByteWithin(unsigned char& byte, int quietMs) override {
        return Read(byte, std::min(std::max(quietMs, 0), kReadTimeoutMs));
    }

    QVFUZZ_UNTRACED std::chrono::steady_clock::time_point Now() const override {
        return kStart + std::chrono::nanoseconds(Elapsed());
    }
    // Nanoseconds since the line was opened: its bytes' time and its waits.
    QVFUZZ_UNTRACED std::int64_t Elapsed() const { return m_nanos; }

    std::size_t delivered = 0;
    std::size_t reads = 0;

private:
    static constexpr std::chrono::steady_clock::time_point kStart{std::chrono::hours(1)};

    QVFUZZ_UNTRACED bool Read(unsigned char& byte, int waitMs) {
        ++reads;
        bool got = false;
        if (m_pos < m_size || ((m_options & kEndless) && m_size > 0)) {
            if (m_pos >= m_size) m_pos = 0;
            const unsigned char next = m_script[m_pos++];
            if (!((m_options & kQuietByte) && next == kQuietMark)) {
                byte = next;
                ++delivered;
                got = true;
                // 1e9 / 11520 ns a byte: the whole nanoseconds, and the rest
                // carried so that 11520 bytes make exactly one second.
                m_nanos += kNanosPerSecond / kBytesPerSecond;
                m_carry += kNanosPerSecond % kBytesPerSecond;
                if (m_carry >= kBytesPerSecond) {
                    m_carry -= kBytesPerSecond;
                    ++m_nanos;
                }
            }
        }
        if (!got) m_nanos += static_cast<std::int64_t>(waitMs) * 1000000;
        if (m_ticks) {
            for (const std::int64_t now = Elapsed(); now >= m_nextTick; m_nextTick += kNanosPerSecond)
                m_ticks->fetch_sub(1);
        }
        return got;
    }

    const std::uint8_t* m_script;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::uint8_t m_options;
    std::atomic<int>* m_ticks;
    std::int64_t m_nanos = 0;
    std::int64_t m_carry = 0;
    std::int64_t m_nextTick = kNanosPerSecond;
};

qvfuzz::Bytes Script(Reader reader, std::uint8_t options, std::uint8_t timeoutChoice, const qvfuzz::Bytes& line) {
    qvfuzz::Bytes b{options, static_cast<std::uint8_t>(timeoutChoice | reader << 3)};
    b.insert(b.end(), line.begin(), line.end());
    return b;
}

qvfuzz::Bytes Block(int length, int actual) {
    qvfuzz::Bytes b{static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xff)};
    for (int i = 0; i < actual; ++i) b.push_back(static_cast<std::uint8_t>(112 + (i % 2 ? -(i % 30) : i % 30)));
    return b;
}

void CheckReply(const ScriptLine& line, const Delivery& sent, const char* reply) {
    const std::size_t text = strnlen(reply, qv::kReplyBufferSize);
    QVFUZZ_CHECK(text < qv::kReplyBufferSize);
    QVFUZZ_CHECK(line.delivered <= qv::kReplyReadLimit);
    // The reply is the bytes received up to the buffer's end or the first NUL.
    const std::size_t kept = std::min(line.delivered, qv::kReplyBufferSize - 1);
    QVFUZZ_CHECK(text <= kept);
    QVFUZZ_CHECK(sent.Matches(reinterpret_cast<const unsigned char*>(reply), text));
    QVFUZZ_CHECK(text == kept || sent.At(text) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    const qvfuzz::Bytes who = qvfuzz::ToBytes("Quarvix 2.01 DSO\r\n");
    qvfuzz::WriteSeed(dir, "block-normal", Script(kBlock, 0, 0, Block(1022, 1022)));
    qvfuzz::WriteSeed(dir, "block-empty", Script(kBlock, 0, 0, Block(0, 0)));
    qvfuzz::WriteSeed(dir, "block-cut", Script(kBlock, kSingle, 4, Block(1022, 300)));
    qvfuzz::WriteSeed(dir, "block-cut-no-countdown", Script(kBlock, kNoCountdown, 0, Block(1022, 300)));
    qvfuzz::WriteSeed(dir, "block-silent-no-countdown", Script(kBlock, kNoCountdown | kSingle, 5, {}));
    qvfuzz::WriteSeed(dir, "block-oversize", Script(kBlock, 0, 0, Block(2100, 2100)));
    qvfuzz::WriteSeed(dir, "block-max-length", Script(kBlock, kEndless, 0, Block(65535, 16)));
    qvfuzz::Bytes gaps = Block(40, 40);
    for (std::size_t i = 3; i < gaps.size(); i += 7) gaps.insert(gaps.begin() + i, kQuietMark);
    qvfuzz::WriteSeed(dir, "block-gaps", Script(kBlock, kQuietByte, 1, gaps));
    qvfuzz::Bytes ident;
    for (const char* answer : {"Quarvix 2.01 DSO\r\n", "Quarvix 2.01 DSO\r\n", "QV20417\r\n", "98D3-31-F5A2B4\r\n"}) {
        const qvfuzz::Bytes a = qvfuzz::ToBytes(answer);
        ident.insert(ident.end(), a.begin(), a.end());
        ident.push_back(kQuietMark);
    }
    qvfuzz::WriteSeed(dir, "identification", Script(kIdentify, kQuietByte, 0, ident));
    qvfuzz::WriteSeed(dir, "reply-endless", Script(kReply, kEndless, 0, who));
    qvfuzz::WriteSeed(dir, "reply-long", Script(kReply, 0, 0, qvfuzz::Bytes(200, 'Q')));
    qvfuzz::WriteSeed(dir, "identification-endless", Script(kIdentify, kEndless, 0, who));
    qvfuzz::WriteSeed(dir, "drain-endless", Script(kDrain, kEndless, 0, who));
    qvfuzz::WriteSeed(dir, "drain-gaps", Script(kDrain, kEndless | kQuietByte, 0, gaps));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t options = data[0];
    const int timeoutChoice = (data[1] & 7) % 6;
    const Reader reader = static_cast<Reader>((data[1] >> 3) & 3);
    const std::uint8_t* script = data + 2;
    const std::size_t scriptSize = size - 2;
    const Delivery sent(script, scriptSize, options);

    if (reader == kReply) {
        // Exactly the reply buffer's size on the heap, so a byte past it shows.
        std::unique_ptr<char[]> storage(new char[qv::kReplyBufferSize]);
        char (&reply)[qv::kReplyBufferSize] = *reinterpret_cast<char (*)[qv::kReplyBufferSize]>(storage.get());
        ScriptLine line(script, scriptSize, options, nullptr);
        qv::ReadReply(line, reply);
        CheckReply(line, sent, reply);
    }
    if (reader == kIdentify) {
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
        QVFUZZ_CHECK(line.delivered <= 4 * 2 * qv::kReplyReadLimit);
        if (id.answered) {
            const int v = id.firmwareVersion;
            QVFUZZ_CHECK(v == 100 || v == 101 || v == 110 || v == 120 || v == 200 || v == 201 || v == 210);
        }
    }
    if (reader == kBlock) {
        std::atomic<int> ticks{0};
        const bool countdown = !(options & kNoCountdown);
        ScriptLine line(script, scriptSize, options, countdown ? &ticks : nullptr);
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[qv::kRxBufferSize]);
        const qv::RunMode runMode = (options & kSingle) ? qv::RunMode::Single : qv::RunMode::Normal;
        const int startTicks = qv::BlockTimeoutTicks(runMode, timeoutChoice);
        const std::chrono::milliseconds backstop = qv::BlockBackstop(startTicks);
        int length = -1;
        const int result = qv::ReadBlock(line, buffer.get(), ticks, startTicks, length, backstop);
        QVFUZZ_CHECK(result == 0 || result == 1);
        // Whichever ends it, the read is over within one read of its limit:
        // the countdown's ticks, or else the backstop.
        const std::int64_t limitNanos =
            countdown ? startTicks * kNanosPerSecond
                      : std::chrono::duration_cast<std::chrono::nanoseconds>(backstop).count();
        QVFUZZ_CHECK(line.Elapsed() <= limitNanos + kReadTimeoutMs * std::int64_t{1000000});
        if (result == 0) {
            // A complete block is its two length bytes and exactly L samples.
            QVFUZZ_CHECK(ticks.load() == 0);
            QVFUZZ_CHECK(length >= 0 && length <= qv::kMaxBlockLength);
            // (An empty block completes on the first read after its header,
            // whether that read brought a byte or not.)
            const std::size_t expected = static_cast<std::size_t>(length) + 2;
            QVFUZZ_CHECK(line.delivered == expected || (length == 0 && line.delivered == 3));
            QVFUZZ_CHECK(sent.Matches(buffer.get(), line.delivered));
        } else {
            // Given up: the ticks ran out, the backstop came, or the length
            // was too long.
            QVFUZZ_CHECK(!countdown || ticks.load() <= 0);
            QVFUZZ_CHECK(countdown || line.Now() >= std::chrono::steady_clock::time_point(std::chrono::hours(1)) + backstop ||
                         length > qv::kMaxBlockLength);
            QVFUZZ_CHECK(line.delivered <= 65535 + 2);
        }
    }
    // A drain of a line on which every read brings a byte reads its limit
    // whatever the bytes are: it is checked once per run, not for every
    // endless script the fuzzer makes.
    static bool drainedEndless = false;
    if (reader == kDrain && !(sent.EveryReadBrings() && drainedEndless)) {
        ScriptLine line(script, scriptSize, options, nullptr);
        qv::DrainInput(line);
        QVFUZZ_CHECK(line.delivered <= qv::kDrainReadLimit);
        if (sent.EveryReadBrings()) {
            QVFUZZ_CHECK(line.delivered == qv::kDrainReadLimit);
            drainedEndless = true;
        }
    }
    return 0;
}
