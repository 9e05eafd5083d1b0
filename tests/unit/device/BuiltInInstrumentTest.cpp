// The built-in instrument's line as the program's device code meets it:
// identification, a settings frame and a capture block read with the
// protocol's own readers, the line's pace, the read time-outs, one line at
// a time, and an unplugging while a read waits on another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "device/BuiltInInstrument.h"
#include "device/BuiltInPorts.h"
#include "device/DemoLink.h"
#include "device/Identification.h"
#include "device/Protocol.h"
#include "model/FrontPanel.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

qv::sim::InstrumentConfig Config() { return qv::DemoInstrumentConfig(); }

// A capture block's sample bytes: both channels of every pair.
constexpr int kBlockBytes = 2 * qv::sim::kBlockPairs;

TEST(BuiltInInstrument, IdentifiesAsTheDemoInstrument) {
    qv::BuiltInInstrument instrument(Config());
    const std::unique_ptr<qv::ByteLine> line = instrument.Open();
    ASSERT_TRUE(line);
    const qv::Identification id = qv::IdentifyOverLine(*line);
    EXPECT_TRUE(id.Identified());
    EXPECT_EQ(id.idText.substr(0, 12), "Quarvix 2.01");
    EXPECT_EQ(id.serialText, "QV20417");
    EXPECT_EQ(id.btAddressText, "98D3-31-F5A2B4");
    EXPECT_EQ(id.firmwareVersion, 201);
    EXPECT_FALSE(line->Lost());
}

// A settings frame, then a capture: the block arrives whole, with the
// instrument's length, no faster than the line carries it, and the line is
// quiet after it.
TEST(BuiltInInstrument, CapturesABlockAtTheLinesPace) {
    qv::BuiltInInstrument instrument(Config());
    const std::unique_ptr<qv::ByteLine> line = instrument.Open();
    ASSERT_TRUE(line);
    ASSERT_TRUE(qv::IdentifyOverLine(*line).Identified());

    qv::FrontPanel panel;
    qv::SendText(*line, qv::SettingsCommandText(qv::ComputeSettingsFrame(qv::SettingsFrameInputOf(panel))).c_str());
    char reply[qv::kReplyBufferSize];
    qv::ReadReply(*line, reply);
    ASSERT_TRUE(qv::ReplySaysOk(reply)) << reply;

    qv::SendText(*line, qv::kCaptureCommand);
    // The first byte comes once the capture is taken; the clock starts there.
    unsigned char first = 0;
    const Clock::time_point asked = Clock::now();
    while (!line->ReadByte(first)) ASSERT_LT(MsSince(asked), 5000.0) << "no block";
    const Clock::time_point started = Clock::now();
    // Two length bytes, high first, then the samples.
    unsigned char second = 0;
    ASSERT_TRUE(line->ReadByte(second));
    const int length = (first << 8) | second;
    ASSERT_EQ(length, kBlockBytes);
    for (int i = 0; i < length; ++i) {
        unsigned char b = 0;
        ASSERT_TRUE(line->ReadByte(b)) << "byte " << i << " of " << length;
    }
    const double ms = MsSince(started);
    // length + 1 byte times after the first byte, at 11 520 bytes a second.
    const double lineMs = (length + 1) * 1000.0 / 11520.0;
    EXPECT_GE(ms, 0.95 * lineMs) << "the block came faster than the line carries it";
    EXPECT_LT(ms, lineMs + 2000.0);
    unsigned char extra = 0;
    EXPECT_FALSE(line->ReadByteWithin(extra, 50)) << "bytes after the block";
}

// The protocol's own block reader takes the block whole as well.
TEST(BuiltInInstrument, BlockReaderReadsACapture) {
    qv::BuiltInInstrument instrument(Config());
    const std::unique_ptr<qv::ByteLine> line = instrument.Open();
    ASSERT_TRUE(line);
    ASSERT_TRUE(qv::IdentifyOverLine(*line).Identified());
    qv::SendText(*line, qv::kCaptureCommand);
    std::vector<unsigned char> buffer(qv::kRxBufferSize);
    std::atomic<int> ticks{0};
    int length = 0;
    const int status = qv::ReadBlock(*line, buffer.data(), ticks, 5, length, milliseconds(5000));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(length, kBlockBytes);
}

// Reads give up after the port's time-out, or the shorter quiet gap asked
// for, never later; nothing is read from an idle instrument.
TEST(BuiltInInstrument, ReadsTimeOutAsTheSerialPort) {
    struct Case {
        int quietMs;    // -1: ReadByte
        double lowMs;   // it waits at least this long
    };
    const Case cases[] = {{-1, 480.0}, {30, 28.0}, {0, 0.0}, {2000, 480.0}};
    qv::BuiltInInstrument instrument(Config());
    const std::unique_ptr<qv::ByteLine> line = instrument.Open();
    ASSERT_TRUE(line);
    for (const Case& c : cases) {
        unsigned char byte = 0;
        const Clock::time_point t = Clock::now();
        const bool got = c.quietMs < 0 ? line->ReadByte(byte) : line->ReadByteWithin(byte, c.quietMs);
        const double ms = MsSince(t);
        EXPECT_FALSE(got) << c.quietMs;
        EXPECT_GE(ms, c.lowMs) << c.quietMs;
        // A longer quiet gap than the port's time-out is cut to it.
        EXPECT_LT(ms, 500.0 + 400.0) << c.quietMs;
    }
}

// One line at a time; a closed line's unread answer does not greet the next.
TEST(BuiltInInstrument, OneLineAtATimeAndAFreshStartOnEachOpen) {
    qv::BuiltInInstrument instrument(Config());
    std::unique_ptr<qv::ByteLine> line = instrument.Open();
    ASSERT_TRUE(line);
    EXPECT_TRUE(instrument.LineOpen());
    EXPECT_FALSE(instrument.Open()) << "a second open while the first is open";
    qv::SendText(*line, "WHO\r\n");
    line.reset();
    EXPECT_FALSE(instrument.LineOpen());
    line = instrument.Open();
    ASSERT_TRUE(line);
    unsigned char byte = 0;
    EXPECT_FALSE(line->ReadByteWithin(byte, 100)) << "the old answer came on the new line";
    EXPECT_TRUE(qv::IdentifyOverLine(*line).Identified());
}

// Unplugged while a read waits for a capture's block on another thread:
// the read ends by its time-out, the line is lost and reads as silence,
// writes go nowhere, and no line opens again.
TEST(BuiltInInstrument, UnpluggedWhileReading) {
    qv::sim::InstrumentConfig config = Config();
    // A flat CH1 below the trigger level: "SIN" waits for its five seconds.
    config.source[0].wave = qv::sim::Waveform::Dc;
    config.source[0].offset = -1.0;
    auto instrument = std::make_unique<qv::BuiltInInstrument>(config);
    std::unique_ptr<qv::ByteLine> line = instrument->Open();
    ASSERT_TRUE(line);
    ASSERT_TRUE(qv::IdentifyOverLine(*line).Identified());
    qv::SendText(*line, "SIN\x05\r\n");
    std::atomic<bool> reading{false};
    std::atomic<bool> got{true};
    std::atomic<double> readMs{0.0};
    std::thread reader([&] {
        unsigned char byte = 0;
        reading = true;
        const Clock::time_point t = Clock::now();
        got = line->ReadByte(byte);
        readMs = MsSince(t);
    });
    while (!reading) std::this_thread::yield();
    std::this_thread::sleep_for(milliseconds(50));
    instrument->Unplug();
    EXPECT_TRUE(line->Lost());
    reader.join();
    EXPECT_FALSE(got);
    EXPECT_LT(readMs.load(), 900.0);
    const unsigned char who[] = {'W', 'H', 'O', '\r', '\n'};
    EXPECT_EQ(line->Write(who, sizeof who), 0u);
    unsigned char byte = 0;
    const Clock::time_point t = Clock::now();
    EXPECT_FALSE(line->ReadByteWithin(byte, 60));
    EXPECT_GE(MsSince(t), 55.0) << "a lost line spins instead of waiting";
    EXPECT_FALSE(instrument->Open());
    // The instrument may go before its line, and the line after it.
    instrument.reset();
    EXPECT_TRUE(line->Lost());
    line.reset();
}

// The demo's port beside the system's: listed, named "Demo", opened once.
TEST(BuiltInPorts, OfferTheDemoPortBesideTheSystems) {
    auto instrument = std::make_shared<qv::BuiltInInstrument>(Config());
    qv::BuiltInPorts ports(qv::MakeSystemSerialPorts(), instrument);
    const std::vector<int> numbers = ports.ScanPortNumbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), qv::kBuiltInPort), numbers.end());
    const std::string text = ports.PortText(qv::kBuiltInPort);
    EXPECT_EQ(text.rfind("Demo ", 0), 0u) << text;
    EXPECT_EQ(ports.PortNumberFromText(text), qv::kBuiltInPort);
    EXPECT_EQ(ports.PortNumberFromText("Demo"), qv::kBuiltInPort);
    EXPECT_NE(ports.PortNumberFromText("Demonstration"), qv::kBuiltInPort);
    EXPECT_TRUE(ports.PortExists(qv::kBuiltInPort));
    qv::OpenError error;
    std::unique_ptr<qv::ByteLine> line = ports.OpenPort(qv::kBuiltInPort, error);
    ASSERT_TRUE(line);
    EXPECT_FALSE(ports.OpenPort(qv::kBuiltInPort, error));
    EXPECT_EQ(error.fault, qv::OpenFault::Busy);
    EXPECT_FALSE(ports.ExplainOpenFailure(text, qv::kBuiltInPort, error).empty());
}

}  // namespace
