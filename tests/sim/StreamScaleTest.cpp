// The "REC" stream's scale against the program's stream byte rule: the
// instrument streams on a scale 10/9 of its captures', and the program's
// v - floor(v / 10) must bring every streamed byte back to the capture value
// of the same signal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "instrument/SimInstrument.h"
#include "instrument/SimProtocol.h"
#include "instrument/SimSignal.h"
#include "recording/LogFormat.h"

using namespace qv::sim;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The stream's top byte 255 is capture value 230.
constexpr int kStreamTop = 230;

void Send(Instrument& inst, const std::string& text, double now) {
    inst.Receive(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), now);
}

Settings AtTimeCode(int timeCode, int gainCode) {
    Settings s;
    s.channel[0] = {gainCode, true};
    s.channel[1] = {gainCode, true};
    s.timeCode = timeCode;
    s.triggerSource = 2;  // "Line": a capture comes at once
    return s;
}

// What the instrument sends for `command` within `seconds` of it, after a
// settings frame (whose "OK" is dropped).
Bytes Answer(const InstrumentConfig& config, const Settings& s, const std::string& command,
             double seconds) {
    Instrument inst(config);
    double now = 0.001;
    inst.LineOpened(now);
    Send(inst, EncodeSettingsText(s) + "\r\n", now);
    inst.TakeOutput();
    Send(inst, command, now);
    for (const double end = now + seconds; now < end; now += 0.002) inst.Advance(now);
    return inst.TakeOutput();
}

}  // namespace

TEST(StreamScale, EveryCaptureValueComesBackThroughTheProgramsRule) {
    for (int c = 0; c <= 255; ++c) {
        const std::uint8_t stream = StreamByteFromCapture(static_cast<std::uint8_t>(c));
        // The capture value times 10/9, rounded down, where the byte holds it.
        const int expected = c <= kStreamTop ? c * 10 / 9 : 255;
        EXPECT_EQ(int(stream), expected) << "capture value " << c;
        EXPECT_EQ(int(qv::ScaleStreamByte(stream)), c <= kStreamTop ? c : kStreamTop) << "capture value " << c;
    }
}

TEST(StreamScale, StreamedPairsReadBackAsTheCapturesOfTheSameSignal) {
    // DC levels on both channels: the centre, either side of it, a level
    // near the stream's top, and levels beyond either end of the byte.
    struct Case {
        int gainCode;
        double ch1Volts, ch2Volts;
        const char* firmware;
    } cases[] = {
        {1, 0.0, 1.0, "2.01"},     // 2 V/div: 112 and 126
        {1, -2.0, 7.9, "2.01"},    // 84 and 224
        {1, 8.5, -20.0, "2.01"},   // 232, beyond the stream's top, and 0
        {2, 4.3, 20.0, "2.01"},    // 1 V/div: 234 and 255
        {7, 0.05, -0.05, "2.01"},  // 100 mV/div: 123 and 101
        {2, 0.0, 1.0, "1.01"},     // centre 64: 64 and 92
    };
    for (const auto& k : cases) {
        InstrumentConfig config;
        config.firmware = k.firmware;
        config.source[0].wave = config.source[1].wave = Waveform::Dc;
        config.source[0].offset = k.ch1Volts;
        config.source[1].offset = k.ch2Volts;
        for (auto& src : config.source)
            for (int& z : src.zeroOffset) z = 0;
        const std::string name = std::to_string(k.ch1Volts) + " V, " + std::to_string(k.ch2Volts) +
                                 " V at gain code " + std::to_string(k.gainCode);

        const Bytes block = Answer(config, AtTimeCode(12, k.gainCode), "CAP\r\n", 0.5);
        ASSERT_EQ(block.size(), 1024u) << name;
        const std::uint8_t captured[2] = {block[2], block[3]};
        const Bytes stream = Answer(config, AtTimeCode(12, k.gainCode), "REC\r\n", 0.5);
        ASSERT_GT(stream.size(), 1000u) << name;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            const int c = captured[i % 2];
            ASSERT_EQ(int(qv::ScaleStreamByte(stream[i])), c <= kStreamTop ? c : kStreamTop)
                << name << ", byte " << i << " streamed as " << int(stream[i]) << ", captured as " << c;
        }
    }
}
