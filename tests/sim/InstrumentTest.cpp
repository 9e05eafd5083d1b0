// The simulated instrument on a made-up clock: answers, blocks, trigger,
// single-capture waits, roll, stream and the fault options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "instrument/SimInstrument.h"

using namespace qv::sim;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drives an instrument through time in small steps, collecting its output.
class Clocked {
public:
    // Without an argument the instrument gets the Quiet() signals. The clock starts at 0 and moves
    // in two ways: RunTo() steps it and advances the instrument, while a test that writes `now`
    // directly makes it jump, which the instrument first learns of at the next Send() or RunTo().
    explicit Clocked(InstrumentConfig config = Quiet()) : inst(std::move(config)) {}

    // Both channels sit at a constant 0 V, so no edge ever fires the trigger. The zero offsets
    // keep their defaults, so a test that compares raw sample bytes has to set or add them itself.
    static InstrumentConfig Quiet() {
        InstrumentConfig c;
        for (auto& s : c.source) {
            s.wave = Waveform::Dc;
            s.offset = 0.0;
        }
        return c;
    }

    // The text goes in at the current time and the clock does not move. An answer that needs no
    // waiting is therefore ready for Take() right away, while a block needs RunTo() afterwards.
    // The length is passed along, so a raw byte inside a command, such as the time-out of SIN,
    // arrives unchanged.
    void Send(const std::string& text) {
        inst.Receive(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), now);
        Collect();
    }
    // Take() hands over whatever has gathered, so `out` must be empty before the call or the
    // comparison fails. The ASSERT leaves this helper but not the test that called it. Tests whose
    // OK is held back or followed by garbage send the frame by hand instead.
    void Set(const Settings& s) {
        Send(EncodeSettingsText(s) + "\r\n");
        const Bytes ok = Take();
        ASSERT_EQ(std::string(ok.begin(), ok.end()), "OK\r\n");
    }
    // Runs the clock to `until`, waking the instrument as it asks (at least
    // every `step` seconds).
    void RunTo(double until, double step = 0.005) {
        while (now < until) {
            const double wake = inst.NextWake();
            // The inner min picks the earlier of the instrument's wish and one step, the max
            // forces at least a microsecond of progress when the wish lies in the past, and the
            // outer min lands exactly on `until`. From 0 with a step of 0.005, a wake at 0.002
            // gives 0.002, a wake at 7 gives 0.005 and a wake at -1 gives 0.000001.
            now = std::min(until, std::max(now + 1e-6, std::min(wake, now + step)));
            inst.Advance(now);
            Collect();
        }
    }
    // Swapping with an empty vector hands over the bytes and leaves `out` empty, so each call
    // returns just what came since the previous one.
    Bytes Take() {
        Bytes b;
        b.swap(out);
        return b;
    }
    std::string TakeText() {
        const Bytes b = Take();
        return std::string(b.begin(), b.end());
    }

    Instrument inst;
    double now = 0.0;
    Bytes out;

private:
    // Appends, so answers from several sends stay in order until a test takes them.
    void Collect() {
        const Bytes b = inst.TakeOutput();
        out.insert(out.end(), b.begin(), b.end());
    }
};

// The common starting point: gain code 1 (2 V/div) with DC coupling on both channels, and a rising
// edge through level 0 on channel one. Tests change single fields from here.
Settings Base(int timeCode) {
    Settings s;
    s.channel[0] = {1, true};
    s.channel[1] = {1, true};
    s.timeCode = timeCode;
    s.triggerSource = 0;
    s.risingEdge = true;
    s.triggerLevel = 0;
    return s;
}

// The time-out travels as one raw byte, not as digits. A value of 10 is thus the same byte as a
// line feed, so the command cannot be ended at the first line feed found in it.
std::string SingleCommand(std::uint8_t timeout) {
    std::string c = "SIN";
    c += static_cast<char>(timeout);
    return c + "\r\n";
}

// The length comes high byte first and does not count its own two bytes: 3 and 254 give 3 * 256 +
// 254 = 1022. Fewer than two bytes give -1, which no real length can equal.
int BlockLength(const Bytes& b) { return b.size() >= 2 ? b[0] * 256 + b[1] : -1; }

}  // namespace

TEST(Identification, AnswersCarryTheProductVersionAndTexts) {
    InstrumentConfig c = Clocked::Quiet();
    c.firmware = "1.20";
    c.serial = "ABCDEFG";
    c.btAddress = "HIJKLMNOPQRSTU";
    Clocked t(c);
    t.Send("WHO\r\n");
    const std::string who = t.TakeText();
    // "Quarvix 1.20" is 12 characters and the line end adds 2. Stopping here also keeps the
    // substr() from the end below from throwing on a short answer.
    ASSERT_GE(who.size(), 14u);
    EXPECT_NE(who.find("Quarvix"), std::string::npos);
    EXPECT_NE(who.substr(0, 12).find("1.20"), std::string::npos) << who;
    EXPECT_EQ(who.substr(who.size() - 2), "\r\n");
    t.Send("SER\r\n");
    EXPECT_EQ(t.TakeText(), "ABCDEFG\r\n");
    t.Send("BTA\r\n");
    EXPECT_EQ(t.TakeText(), "HIJKLMNOPQRSTU\r\n");
    // The code is the version without its point: "1.20" becomes 120.
    EXPECT_EQ(t.inst.FirmwareVersionCode(), 120);
}

TEST(Settings, GoodFrameIsAppliedBadOnesChangeNothing) {
    Clocked t;
    // Time code 13 and gain code 7 are set first so that there is a known state to compare with
    // after the bad frames.
    Settings s = Base(13);
    s.channel[0].gainCode = 7;
    t.Set(s);
    EXPECT_EQ(t.inst.CurrentSettings().timeCode, 13);
    EXPECT_EQ(t.inst.CurrentSettings().channel[0].gainCode, 7);

    t.Send("SET1111400B006C\r\n");  // checksum off by one
    EXPECT_EQ(t.TakeText(), "ERR CHECKSUM\r\n");
    t.Send("SET1311400B006F\r\n");  // gain code 3
    EXPECT_EQ(t.TakeText(), "ERR FRAME\r\n");
    // A frame that is too short is reported as a frame error, not as a checksum error.
    t.Send("SET11\r\n");
    EXPECT_EQ(t.TakeText(), "ERR FRAME\r\n");
    EXPECT_EQ(t.inst.CurrentSettings().timeCode, 13);
    EXPECT_EQ(t.inst.CurrentSettings().channel[0].gainCode, 7);
}

TEST(Capture, BlockIsFramedWith1022SampleBytes) {
    Clocked t;
    t.Set(Base(11));
    t.Send("CAP\r\n");
    // The constant input never triggers, so this block comes by way of the untriggered fallback,
    // and 0.2 s is enough for it at time code 11.
    t.RunTo(0.2);
    const Bytes b = t.Take();
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(BlockLength(b), 1022);
}

TEST(Capture, EvenBytesAreChannelOneOddAreChannelTwo) {
    InstrumentConfig c = Clocked::Quiet();
    c.source[0].offset = 1.0;   // half a division at 2 V/div: +14 counts
    c.source[1].offset = -2.0;  // a whole one down: -28
    for (auto& s : c.source)
        for (int& z : s.zeroOffset) z = 0;
    // With the zero offsets cleared, the bytes are the centre 112 plus the signal alone: 112 + 14
    // = 126 for channel one and 112 - 28 = 84 for channel two.
    Clocked t(c);
    t.Set(Base(11));
    t.Send("CAP\r\n");
    t.RunTo(0.2);
    const Bytes b = t.Take();
    ASSERT_EQ(b.size(), 1024u);
    // Index 2 is the first sample after the length field. The block size is even, so b[i + 1]
    // stays inside it.
    for (std::size_t i = 2; i < b.size(); i += 2) {
        ASSERT_EQ(b[i], 126) << i;
        ASSERT_EQ(b[i + 1], 84) << i;
    }
}

TEST(Capture, TriggerPointSitsAtTheFixedPair) {
    struct Case {
        bool rising;
        int level;  // q
        int source;
    } cases[] = {{true, 0, 0}, {false, 0, 0}, {true, 2, 0}, {false, -3, 1}, {true, 1, 1}};
    for (const auto& k : cases) {
        InstrumentConfig c;
        c.source[0] = SourceConfig{};
        c.source[0].wave = Waveform::Sine;
        c.source[0].frequency = 700.0;
        c.source[0].amplitude = 2.0;
        // The second channel copies the first and then gets its own wave and frequency, so the two
        // channels cross their levels at different moments and the source setting matters.
        c.source[1] = c.source[0];
        c.source[1].wave = Waveform::Triangle;
        c.source[1].frequency = 300.0;
        Clocked t(c);
        Settings s = Base(11);
        s.risingEdge = k.rising;
        s.triggerLevel = k.level;
        s.triggerSource = k.source;
        t.Set(s);
        t.now = 0.0123;  // anywhere in the waves' periods
        t.Send("CAP\r\n");
        t.RunTo(0.2);
        const Bytes b = t.Take();
        ASSERT_EQ(b.size(), 1024u);
        // The level is turned into sample counts around the centre 112. Level 2 gives 112 + 16 /
        // 1.7636493, about 121.07, and level -3 gives about 98.39.
        const double threshold = 112 + 8.0 * k.level / 1.7636493;
        // Skips the two length bytes and two bytes per earlier pair; the source, 0 or 1, then
        // picks the channel's byte within the pair.
        const int before = b[2 + 2 * (kTriggerPair - 1) + k.source];
        const int at = b[2 + 2 * kTriggerPair + k.source];
        // The sample before the trigger pair must lie strictly on the near side of the threshold,
        // while the one at the pair may already equal it. That pins the crossing to exactly this
        // pair for both slopes.
        if (k.rising) {
            EXPECT_LT(before, threshold);
            EXPECT_GE(at, threshold);
        } else {
            EXPECT_GT(before, threshold);
            EXPECT_LE(at, threshold);
        }
    }
}

TEST(Capture, WithoutATriggerAnUntriggeredBlockStillComes) {
    Clocked t;  // DC on both channels never crosses
    t.Set(Base(14));  // 400 us per sample: one capture length is about 0.2 s
    t.Send("CAP\r\n");
    // 511 pairs at 400 us take 0.204 s, so 0.5 s has room for two such lengths.
    t.RunTo(0.5);
    EXPECT_EQ(t.Take().size(), 1024u);
}

TEST(Capture, BlockComesWhenItsLastSampleIsTaken) {
    Clocked t;
    Settings s = Base(16);  // 2 ms per sample: 511 pairs take about 1 s
    s.triggerSource = 2;    // Line: no trigger wait
    t.Set(s);
    t.Send("CAP\r\n");
    // 511 pairs at 2 ms are 1.022 s. The two checks at 0.9 s and 1.1 s enclose that moment, so a
    // block sent at the trigger or long after its last sample would fail.
    t.RunTo(0.9);
    EXPECT_TRUE(t.Take().empty());
    t.RunTo(1.1);
    EXPECT_EQ(t.Take().size(), 1024u);
}

TEST(Capture, GroundAndAcCouplingLevels) {
    InstrumentConfig c = Clocked::Quiet();
    c.source[0].offset = 1.0;
    c.source[1].offset = 3.0;
    // A different offset for each range, so a wrong range index shows up in the byte. The 200 mV
    // range is index 4 and the 100 mV range index 5, which gives 117 and 118 below.
    const int z[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) c.source[0].zeroOffset[i] = c.source[1].zeroOffset[i] = z[i];
    Clocked t(c);
    Settings s = Base(11);
    s.channel[0].gainCode = kGainGround;
    s.channel[1] = {6, false};  // 200 mV/div AC: the 3 V offset is removed
    s.triggerSource = 2;
    t.Set(s);
    t.Send("CAP\r\n");
    t.RunTo(0.2);
    const Bytes b = t.Take();
    ASSERT_EQ(b.size(), 1024u);
    EXPECT_EQ(b[2], 112 + 6);   // GND: centre plus the 100 mV range's offset
    EXPECT_EQ(b[3], 112 + 5);   // AC: centre plus the 200 mV range's offset
}

TEST(Single, OldFirmwareGivesUpAfterTheTimeOutSeconds) {
    InstrumentConfig c = Clocked::Quiet();
    c.firmware = "2.00";
    Clocked t(c);
    t.Set(Base(11));
    // The byte 3 means three seconds from arming at time 0, so the checks at 2.9 s and 3.2 s lie
    // on either side of the limit.
    t.Send(SingleCommand(3));
    t.RunTo(2.9, 0.05);
    EXPECT_TRUE(t.inst.WaitingForTrigger());
    t.RunTo(3.2, 0.05);
    EXPECT_FALSE(t.inst.WaitingForTrigger());
    // Giving up is silent: neither a block nor a text follows, even long after.
    t.RunTo(10.0, 0.05);
    EXPECT_TRUE(t.Take().empty());
}

TEST(Single, DeliversOneBlockWhenTheTriggerComesLater) {
    // A 0.5 Hz square rises at t = 2 s; armed at 0.1 s.
    for (const char* fw : {"1.10", "2.00", "2.01", "2.10"}) {
        InstrumentConfig c = Clocked::Quiet();
        c.firmware = fw;
        c.source[0].wave = Waveform::Square;
        c.source[0].frequency = 0.5;
        c.source[0].amplitude = 1.0;
        Clocked t(c);
        t.Set(Base(11));
        t.now = 0.1;
        // Byte 1 is what newer firmware is sent; it waits past it anyway.
        const bool newer = std::string(fw) > "2.00";
        // Ten seconds outlast the edge at 2 s on the older firmware. If the newer firmware took
        // its byte 1 as one second, it would give up at 1.1 s and the block would be missing.
        t.Send(SingleCommand(newer ? 1 : 10));
        t.RunTo(1.9, 0.05);
        EXPECT_TRUE(t.Take().empty()) << fw;
        t.RunTo(2.2, 0.01);
        const Bytes b = t.Take();
        ASSERT_EQ(b.size(), 1024u) << fw;
        EXPECT_LT(b[2 + 2 * (kTriggerPair - 1)], 112) << fw;
        EXPECT_GT(b[2 + 2 * kTriggerPair], 112) << fw;
        // The square rises again at 4 s, so an instrument that stayed armed would send a second
        // block before 6 s.
        t.RunTo(6.0, 0.05);
        EXPECT_TRUE(t.Take().empty()) << fw << ": only one block";
    }
}

TEST(Single, NewerFirmwareWaitsUntilAbortAndThenAnswersAgain) {
    InstrumentConfig c = Clocked::Quiet();
    c.firmware = "2.10";
    Clocked t(c);
    t.Set(Base(11));
    t.Send(SingleCommand(1));
    // Far longer than the byte's 1 and longer than the 255 seconds' byte range would need to show
    // a one-second limit; the wait ends by command alone.
    t.RunTo(200.0, 0.1);
    EXPECT_TRUE(t.inst.WaitingForTrigger());
    EXPECT_TRUE(t.Take().empty());
    t.Send("@@@\r\n");
    EXPECT_FALSE(t.inst.WaitingForTrigger());
    t.RunTo(205.0, 0.1);
    EXPECT_TRUE(t.Take().empty()) << "@@@ has no answer";
    t.Send("WHO\r\n");
    EXPECT_NE(t.TakeText().find("Quarvix"), std::string::npos);
}

TEST(Single, ANewCommandReplacesAnUnfinishedWait) {
    InstrumentConfig c = Clocked::Quiet();
    c.firmware = "2.01";
    Clocked t(c);
    t.Set(Base(11));
    t.Send(SingleCommand(1));
    t.RunTo(16.0, 0.1);  // the program's read gave up and it sends again
    t.Send("CAP\r\n");
    // The input still never crosses the level, so the block belongs to CAP and its fallback, not
    // to the abandoned wait.
    t.RunTo(16.5);
    EXPECT_FALSE(t.inst.WaitingForTrigger());
    EXPECT_EQ(t.Take().size(), 1024u);
}

// Timed firmware busy with its wait: what the program sends meanwhile is held
// until the capture it still owes has been sent, then answered in order.
TEST(Single, LateSingleHoldsCommandsUntilItsBlockIsSent) {
    InstrumentConfig c = Clocked::Quiet();  // never crosses the level by itself
    c.firmware = "1.20";
    c.lateSingle = 0.5;
    Clocked t(c);
    t.Set(Base(11));
    t.Send(SingleCommand(10));
    t.RunTo(1.0, 0.05);
    // Sent by hand because Set() expects its OK at once, and here the answer is held.
    t.Send(EncodeSettingsText(Base(11)) + "\r\n");
    t.now = 1.1;
    t.Send("CAP\r\n");
    // The first held command came at 1.0 s and the late trigger is due 0.5 s after it, at 1.5 s;
    // 1.45 s is just before that.
    t.RunTo(1.45, 0.01);
    EXPECT_TRUE(t.Take().empty()) << "nothing before the trigger, half a second after the first held command";
    t.RunTo(2.0, 0.01);
    const Bytes b = t.Take();
    ASSERT_EQ(b.size(), 1024u + 4u + 1024u) << "the single block, OK, the capture block";
    EXPECT_EQ(BlockLength(b), 1022);
    // The single block fills bytes 0 to 1023, OK with its line end 1024 to 1027, and the capture
    // block starts at 1028.
    EXPECT_EQ(std::string(b.begin() + 1024, b.begin() + 1028), "OK\r\n");
    EXPECT_EQ(BlockLength(Bytes(b.begin() + 1028, b.end())), 1022);
}

TEST(Single, LateSingleStillTimesOutFirstAndNewerFirmwareIgnoresIt) {
    for (const char* fw : {"1.20", "2.10"}) {
        InstrumentConfig c = Clocked::Quiet();
        c.firmware = fw;
        // WHO at 0.5 s would bring the late trigger at 5.5 s, well after the two-second time-out,
        // so the time-out has to win on 1.20.
        c.lateSingle = 5.0;
        Clocked t(c);
        t.Set(Base(11));
        t.Send(SingleCommand(std::string(fw) == "1.20" ? 2 : 1));
        t.now = 0.5;
        t.Send("WHO\r\n");
        if (std::string(fw) == "2.10") {
            // Waiting firmware: a new command replaces the wait, as without the option.
            EXPECT_NE(t.TakeText().find("Quarvix"), std::string::npos) << fw;
            continue;
        }
        t.RunTo(1.9, 0.05);
        EXPECT_TRUE(t.Take().empty()) << fw;
        t.RunTo(2.2, 0.05);
        EXPECT_FALSE(t.inst.WaitingForTrigger()) << fw;
        EXPECT_NE(t.TakeText().find("Quarvix"), std::string::npos) << fw << ": answered once the wait timed out";
    }
}

TEST(Capture, StampedBlocksCarryTheirNumberOnChannelTwo) {
    InstrumentConfig c = Clocked::Quiet();
    c.stampBlocks = true;
    c.source[0].zeroOffset[1] = 1;
    c.source[1].zeroOffset[1] = -1;  // the 2 V range
    c.source[1].zeroOffset[5] = -3;  // 100 mV
    Clocked t(c);
    // Gathered across both gains: the block number goes on counting through the settings change,
    // so the entries run from 0 to 17.
    std::vector<int> levels;
    for (int gain : {1, 7}) {
        Settings s = Base(11);
        s.channel[1].gainCode = gain;
        t.Set(s);
        // Nine blocks go one past the cycle of eight levels, so the wrap is reached within the
        // first gain.
        for (int k = 0; k < 9; ++k) {
            t.Send("CAP\r\n");
            t.RunTo(t.now + 0.1);
            const Bytes b = t.Take();
            ASSERT_EQ(b.size(), 1024u);
            for (std::size_t i = 3; i < b.size(); i += 2) ASSERT_EQ(b[i], b[3]) << "CH2 is one flat level";
            EXPECT_EQ(b[2], 112 + c.source[0].zeroOffset[RangeIndex(1)]) << "CH1 keeps its signal";
            // Back to screen pixels below CH2's zero.
            const int zero = 112 + c.source[1].zeroOffset[RangeIndex(gain)];
            // A level below zero has a smaller byte, so the subtraction gives a positive distance.
            // The zero is 111 in the 2 V range and 109 in the 100 mV range; scaling by the gain's
            // pixels per count makes both comparable with the same expected levels.
            levels.push_back(static_cast<int>(std::lround((zero - b[3]) * PixelsPerCount(gain))));
        }
    }
    for (std::size_t n = 0; n < levels.size(); ++n)
        EXPECT_NEAR(levels[n], StampedLevelPixels(static_cast<long>(n)), 2) << n;
    EXPECT_EQ(StampedLevelPixels(8), StampedLevelPixels(0));
    EXPECT_EQ(StampedLevelPixels(9) - StampedLevelPixels(8), kStampStepPixels);
}

TEST(Single, LineTriggerAnswersAtOnce) {
    Clocked t;
    Settings s = Base(11);
    s.triggerSource = 2;
    t.Set(s);
    t.Send(SingleCommand(1));
    // The input is constant, so a block this early shows that SIN did not wait for an edge.
    t.RunTo(0.1);
    EXPECT_EQ(t.Take().size(), 1024u);
}

namespace {

// A roll answer taken apart. The filler is the extra pair at the end, kept separate so that
// measured pairs of successive answers can be joined.
struct Roll {
    int length;
    Bytes measured;  // pairs before the filler
    std::uint8_t filler[2];
};

Roll ParseRoll(const Bytes& b) {
    Roll r{};
    r.length = BlockLength(b);
    EXPECT_EQ(static_cast<int>(b.size()), r.length + 2);
    EXPECT_EQ(r.length % 2, 0);
    EXPECT_GE(r.length, 2);
    // The EXPECTs above record a failure but carry on, so a malformed answer has to leave here,
    // before the iterators below would run outside it. The caller then gets no measured pairs and
    // a zero filler.
    if (r.length < 2 || static_cast<int>(b.size()) != r.length + 2) return r;
    r.measured.assign(b.begin() + 2, b.end() - 2);
    r.filler[0] = b[b.size() - 2];
    r.filler[1] = b[b.size() - 1];
    return r;
}

// Moving, noisy signals with different frequencies make neighbouring pairs differ, so that a lost,
// repeated or swapped pair can be noticed.
InstrumentConfig Moving() {
    InstrumentConfig c;
    c.source[0].wave = Waveform::Triangle;
    c.source[0].frequency = 0.7;
    c.source[0].amplitude = 3.0;
    c.source[1].wave = Waveform::Sine;
    c.source[1].frequency = 1.3;
    c.source[1].amplitude = 3.0;
    c.source[0].noise = c.source[1].noise = 0.05;
    return c;
}

}  // namespace

TEST(Roll, PairsAtFourAndTenMillisecondsEachPlusOneFiller) {
    struct Case {
        int timeCode;
        double after;
        // The times lie half a pair or less past a whole one: 1.002 s / 4 ms is 250.5, giving 250
        // pairs, and 0.202 s / 4 ms is 50.5, giving 50. Rounding of the clock then cannot change
        // the count.
        int pairs;
    } cases[] = {{17, 1.002, 250}, {18, 1.002, 100}, {17, 0.202, 50}};
    for (const auto& k : cases) {
        Clocked t(Moving());
        t.Set(Base(k.timeCode));  // a settings frame restarts the gathering
        t.now = k.after;
        t.Send("SCN\r\n");
        const Roll r = ParseRoll(t.Take());
        // For 250 pairs the length is 2 * 251 = 502. The filler repeats the last measured pair, as
        // the two checks below require.
        EXPECT_EQ(r.length, 2 * (k.pairs + 1)) << k.timeCode;
        ASSERT_GE(r.measured.size(), 2u);
        EXPECT_EQ(r.filler[0], r.measured[r.measured.size() - 2]);
        EXPECT_EQ(r.filler[1], r.measured[r.measured.size() - 1]);
    }
}

TEST(Roll, ConsecutiveBlocksLoseNoPair) {
    // Polled three times, the measured pairs are exactly those of one
    // instrument asked once at the end.
    Clocked often(Moving()), once(Moving());
    often.Set(Base(17));
    once.Set(Base(17));
    Bytes joined;
    for (double at : {0.35, 0.8, 1.0, 1.601}) {
        often.now = at;
        often.Send("SCN\r\n");
        const Roll r = ParseRoll(often.Take());
        // Fillers are left out; joined in, they would appear as repeated pairs at each seam.
        joined.insert(joined.end(), r.measured.begin(), r.measured.end());
    }
    once.now = 1.601;
    once.Send("SCN\r\n");
    const Roll all = ParseRoll(once.Take());
    // 1.601 s / 4 ms gives 400 whole pairs. The comparison of contents also needs both instruments
    // to produce the same noise, however often they are asked.
    EXPECT_EQ(joined.size(), 2u * 400);
    EXPECT_EQ(joined, all.measured);
}

TEST(Roll, NothingGatheredGivesOnlyTheFiller) {
    Clocked t(Moving());
    t.Set(Base(17));
    // One millisecond is less than the 4 ms of the first pair, so there is nothing measured yet,
    // but the answer still has a valid length of 2.
    t.now = 0.001;
    t.Send("SCN\r\n");
    const Roll r = ParseRoll(t.Take());
    EXPECT_EQ(r.length, 2);
    EXPECT_TRUE(r.measured.empty());
}

TEST(Roll, ALongAbsenceKeepsTheLatestBlockOnly) {
    Clocked t(Moving());
    t.Set(Base(17));
    // 60 s at 4 ms would be 15000 pairs, far above the limit. For the length to stay within 2048
    // with the filler, kRollPairsMax may be at most 1023.
    t.now = 60.0;
    t.Send("SCN\r\n");
    const Roll r = ParseRoll(t.Take());
    EXPECT_EQ(r.length, 2 * (kRollPairsMax + 1));
    EXPECT_LE(r.length, 2048);
}

TEST(Stream, RecStreamsPairsAtTheRecordingRateUntilStop) {
    struct Case {
        // The rate does not follow the order of the codes: 14 is faster than 13.
        int timeCode;
        int micros;
    } cases[] = {{12, 250}, {13, 500}, {14, 400}, {15, 1000}, {16, 2000}};
    for (const auto& k : cases) {
        Clocked t(Moving());
        t.Set(Base(k.timeCode));
        t.Send("REC\r\n");
        EXPECT_TRUE(t.inst.Streaming());
        t.RunTo(2.0, 0.003);
        // The stream has no length field, so the byte count halves directly into pairs: code 12
        // gives 2 s / 250 us = 8000.
        const std::size_t pairs = t.Take().size() / 2;
        const double expected = 2.0 / (k.micros * 1e-6);
        EXPECT_NEAR(static_cast<double>(pairs), expected, 2.0) << k.timeCode;
        // An answer would add 18 bytes, or 9 pairs. Being even it would pass the parity check, but
        // it exceeds the tolerance of 2 in the count.
        t.Send("WHO\r\n");  // ignored while streaming
        t.RunTo(2.5, 0.003);
        const Bytes more = t.Take();
        EXPECT_EQ(more.size() % 2, 0u);
        EXPECT_NEAR(static_cast<double>(more.size() / 2), 0.5 / (k.micros * 1e-6), 2.0);
        t.Send("#SP\r\n");
        EXPECT_FALSE(t.inst.Streaming());
        t.RunTo(4.0, 0.003);
        EXPECT_TRUE(t.Take().empty()) << "stream stops at #SP";
        t.Send("WHO\r\n");
        EXPECT_NE(t.TakeText().find("Quarvix"), std::string::npos);
    }
}

TEST(Stream, RefusedOutsideTheRecordingTimeCodes) {
    for (int code : {4, 11, 17, 18}) {
        Clocked t;
        t.Set(Base(code));
        t.Send("REC\r\n");
        EXPECT_EQ(t.TakeText(), "ERR MODE\r\n") << code;
        EXPECT_FALSE(t.inst.Streaming());
    }
}

TEST(LineReopen, ClosingDropsWhatWasUnderWayAndKeepsTheSettings) {
    Clocked t(Moving());
    t.Set(Base(14));
    t.Send("REC\r\n");
    t.RunTo(0.5);
    // Empties what was streamed before the close, so that the later check sees just what comes
    // after reopening.
    t.Take();
    t.inst.LineClosed();
    EXPECT_FALSE(t.inst.Streaming());
    t.inst.LineOpened(t.now);
    t.RunTo(1.0);
    EXPECT_TRUE(t.Take().empty());
    EXPECT_EQ(t.inst.CurrentSettings().timeCode, 14);
    t.Send("SE");  // half a command before a close is forgotten
    t.inst.LineClosed();
    t.inst.LineOpened(t.now);
    // Had "SE" survived, this would complete SER and bring the serial number instead of an error.
    t.Send("R\r\n");
    EXPECT_EQ(t.TakeText(), "ERR COMMAND\r\n");
}

// ---------------------------------------------------------------- faults

TEST(Faults, SilentAnswersNothingAndChangesNothing) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.silent = true;
    Clocked t(c);
    // The settings frame asks for time code 14, so the last check shows that it was not merely
    // left unanswered but also not applied.
    t.Send("WHO\r\nSER\r\nBTA\r\nCAP\r\nSCN\r\n" + EncodeSettingsText(Base(14)) + "\r\n");
    t.RunTo(2.0);
    EXPECT_TRUE(t.Take().empty());
    EXPECT_NE(t.inst.CurrentSettings().timeCode, 14);
}

TEST(Faults, NoProductNameInTheWhoAnswer) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.noProduct = true;
    Clocked t(c);
    t.Send("WHO\r\n");
    const std::string who = t.TakeText();
    EXPECT_EQ(who.find("Quar"), std::string::npos) << who;
    EXPECT_EQ(who.substr(who.size() - 2), "\r\n");
}

TEST(Faults, CutAtTheChosenOccurrenceOfACommand) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.cutAt = CommandKind::Capture;
    c.faults.cutAtCount = 2;
    Clocked t(c);
    t.Set(Base(11));
    t.Send("CAP\r\n");
    t.RunTo(0.2);
    EXPECT_EQ(t.Take().size(), 1024u);
    EXPECT_FALSE(t.inst.CutRequested());
    t.Send("CAP\r\n");
    // The cut is requested on receipt of the second CAP, before the clock moves, and its block
    // never follows.
    EXPECT_TRUE(t.inst.CutRequested());
    t.RunTo(0.5);
    EXPECT_TRUE(t.Take().empty());
}

TEST(Faults, TruncatedBlockStopsMidwayAndLaterAnswersAreWhole) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.truncateBlock = 300;
    // The limit counts answers the fault has altered. The OK to Set() passes whole and does not
    // use it up, since the first block is still cut.
    c.faults.limit = 1;
    Clocked t(c);
    t.Set(Base(11));
    t.Send("CAP\r\n");
    t.RunTo(0.3);
    const Bytes first = t.Take();
    // The 300 bytes include the length field, so 298 sample bytes arrive.
    ASSERT_EQ(first.size(), 300u);
    EXPECT_EQ(BlockLength(first), 1022) << "the header still announces the whole block";
    t.Send("CAP\r\n");
    t.RunTo(0.6);
    EXPECT_EQ(t.Take().size(), 1024u) << "the limit spent, blocks are whole again";
}

TEST(Faults, LengthFieldAbove2048IsAnnouncedAndSent) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.longLength = 3000;
    Clocked t(c);
    t.Set(Base(11));
    t.Send("CAP\r\n");
    t.RunTo(0.3);
    const Bytes b = t.Take();
    EXPECT_EQ(BlockLength(b), 3000);
    // The block is really as long as announced: 3000 bytes plus the two of the length field. With
    // no limit set, the roll answer below is lengthened too.
    EXPECT_EQ(b.size(), 3002u);
    t.now = 1.0;
    t.Send("SCN\r\n");
    EXPECT_EQ(BlockLength(t.Take()), 3000);
}

TEST(Faults, LongRepliesKeepTheirStartAndEndInCrLf) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.longReply = 100;
    Clocked t(c);
    t.Send("WHO\r\n");
    const std::string who = t.TakeText();
    // 100 characters of text plus the line end, which is not counted in the option.
    EXPECT_EQ(who.size(), 102u);
    EXPECT_EQ(who.compare(0, 12, "Quarvix 2.01"), 0) << who;
    EXPECT_EQ(who.substr(100), "\r\n");
    t.Send("SER\r\n");
    const std::string ser = t.TakeText();
    EXPECT_EQ(ser.size(), 102u);
    EXPECT_EQ(ser.compare(0, 7, "QV20417"), 0);
}

TEST(Faults, GarbageFollowsEveryAnswer) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.garbage = 8;
    Clocked t(c);
    t.Send("SER\r\n");
    const std::string ser = t.TakeText();
    // The serial's 7 characters and the line end make 9; the garbage comes after the line end, so
    // the answer itself stays readable.
    ASSERT_EQ(ser.size(), 9u + 8u);
    EXPECT_EQ(ser.compare(0, 9, "QV20417\r\n"), 0);
}

TEST(Faults, GarbageAfterBlocksToo) {
    InstrumentConfig c = Clocked::Quiet();
    c.faults.garbage = 5;
    c.faults.limit = 2;
    Clocked t(c);
    // Set() would fail here, because the garbage follows the OK. This answer and the block use up
    // the limit of two.
    t.Send(EncodeSettingsText(Base(11)) + "\r\n");
    EXPECT_EQ(t.Take().size(), 4u + 5u);
    t.Send("CAP\r\n");
    t.RunTo(0.3);
    EXPECT_EQ(t.Take().size(), 1024u + 5u);
    t.Send("WHO\r\n");
    EXPECT_EQ(t.TakeText(), "Quarvix 2.01 DSO\r\n") << "limit of two answers spent";
}
