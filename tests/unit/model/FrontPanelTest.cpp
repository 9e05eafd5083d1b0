#include <gtest/gtest.h>

#include "device/Protocol.h"
#include "model/FrontPanel.h"
#include "settings/SettingsRecord.h"

namespace qv {
namespace {

// Every field away from its default, and the two channels unlike each other.
FrontPanel Unusual() {
    FrontPanel p;
    p.channels[0] = {false, Coupling::Ac, true, false, 3};
    p.channels[1] = {true, Coupling::Dc, false, true, 5};
    p.timeBase = 14;
    p.trigger = {TriggerSource::Line, TriggerEdge::Rising, -24};
    p.math = {true, MathFunction::Ch2MinusCh1};
    p.cursors = {true, false, 1};
    p.calibrator = {true, 1};
    p.runMode = RunMode::Single;
    p.singleTimeout = 3;
    p.drawStyle = DrawStyle::Stairs;
    return p;
}

// The bytes stored files and settings frames hold.
TEST(FrontPanel, EnumerationsAreTheStoredBytesAndUnknownBytesFallBack) {
    EXPECT_EQ(ByteOf(TriggerSource::Ch1), 0);
    EXPECT_EQ(ByteOf(TriggerSource::Ch2), 1);
    EXPECT_EQ(ByteOf(TriggerSource::Line), 2);
    EXPECT_EQ(ByteOf(MathFunction::Ch1PlusCh2), 0);
    EXPECT_EQ(ByteOf(MathFunction::Ch1MinusCh2), 1);
    EXPECT_EQ(ByteOf(MathFunction::Ch2MinusCh1), 2);
    EXPECT_EQ(ByteOf(RunMode::Normal), 1);
    EXPECT_EQ(ByteOf(RunMode::Single), 2);
    EXPECT_EQ(ByteOf(DrawStyle::Dots), 0);
    EXPECT_EQ(ByteOf(DrawStyle::Stairs), 2);
    EXPECT_EQ(TriggerSourceFromByte(2), TriggerSource::Line);
    EXPECT_EQ(TriggerSourceFromByte(3), TriggerSource::Ch1);
    EXPECT_EQ(TriggerSourceFromByte(-1, TriggerSource::Ch2), TriggerSource::Ch2);
    EXPECT_EQ(MathFunctionFromByte(7), MathFunction::Ch1PlusCh2);
    EXPECT_EQ(RunModeFromByte(0), RunMode::Normal);
    EXPECT_EQ(DrawStyleFromByte(9), DrawStyle::Curves);
    EXPECT_TRUE(FrontPanel().TriggerModeSelectable());
    EXPECT_FALSE(Unusual().TriggerModeSelectable());
}

// Stored and read back through the file's image, the record's fields come
// back; what the record does not hold stays as the panel it is applied to.
TEST(FrontPanel, TheSettingsRecordKeepsItsFieldsAndLeavesTheRest) {
    const FrontPanel p = Unusual();
    SettingsRecord r;
    const Rgb colourBefore = r.ch2Colour;
    StoreFrontPanel(r, p);
    EXPECT_EQ(r.ch2Colour, colourBefore);  // colours are not the panel's
    const SettingsImage image = EncodeSettingsRecord(r);
    const std::optional<SettingsRecord> back = DecodeSettingsRecord(image.data(), image.size());
    ASSERT_TRUE(back);

    const FrontPanel base;  // defaults where the record holds nothing
    const FrontPanel q = FrontPanelFromRecord(*back, base);
    for (int i = 0; i < kChannelCount; ++i) {
        EXPECT_EQ(q.channels[i].on, p.channels[i].on) << i;
        EXPECT_EQ(q.channels[i].coupling, p.channels[i].coupling) << i;
        EXPECT_EQ(q.channels[i].invert, p.channels[i].invert) << i;
        EXPECT_EQ(q.channels[i].fft, p.channels[i].fft) << i;
        EXPECT_EQ(q.channels[i].volts, p.channels[i].volts) << i;
    }
    EXPECT_EQ(q.timeBase, p.timeBase);
    EXPECT_EQ(q.trigger.source, p.trigger.source);
    EXPECT_EQ(q.trigger.edge, p.trigger.edge);
    EXPECT_EQ(q.math.on, p.math.on);
    EXPECT_EQ(q.math.function, p.math.function);
    EXPECT_EQ(q.cursors.xOn, p.cursors.xOn);
    EXPECT_EQ(q.cursors.yOn, p.cursors.yOn);
    EXPECT_EQ(q.cursors.channel, p.cursors.channel);
    // Not in the record.
    EXPECT_EQ(q.trigger.level, base.trigger.level);
    EXPECT_EQ(q.calibrator.on, base.calibrator.on);
    EXPECT_EQ(q.runMode, base.runMode);
    EXPECT_EQ(q.singleTimeout, base.singleTimeout);
    EXPECT_EQ(q.drawStyle, base.drawStyle);
}

// A setting's default is the model's: the record's defaults (a first start,
// every fallback of a bad file) are the front panel's.
TEST(FrontPanel, TheRecordsDefaultsAreTheFrontPanelsDefaults) {
    FrontPanel away = Unusual();
    const FrontPanel fromRecord = FrontPanelFromRecord(SettingsRecord(), away);
    const FrontPanel defaults;
    SettingsRecord a, b;
    StoreFrontPanel(a, fromRecord);
    StoreFrontPanel(b, defaults);
    EXPECT_EQ(a, b);
    EXPECT_EQ(SettingsFrameInputOf(defaults).timeBaseIndex, kDefaultTimeBase);
    EXPECT_EQ(SettingsFrameInputOf(defaults).channels[1].voltsIndex, kDefaultVolts);
}

TEST(FrontPanel, TheSettingsFrameFollowsTheModel) {
    const FrontPanel p = Unusual();
    const SettingsFrameInput s = SettingsFrameInputOf(p);
    EXPECT_EQ(s.channels[0].voltsIndex, 3);
    EXPECT_FALSE(s.channels[0].dcCoupling);
    EXPECT_EQ(s.channels[1].voltsIndex, 5);
    EXPECT_TRUE(s.channels[1].dcCoupling);
    EXPECT_EQ(s.timeBaseIndex, 14);
    EXPECT_EQ(s.triggerSource, 2);
    EXPECT_TRUE(s.risingEdge);
    EXPECT_EQ(s.triggerLevel, -24);
    EXPECT_TRUE(s.calOutputOn);
    EXPECT_EQ(s.calFrequency, 1);

    // CH1 "500 mV/div" AC (gain 4), CH2 "100 mV/div" DC (gain 7, 0x10),
    // calibrator on at 10 kHz with level -24 (three steps up: 0x0c, no 0x40),
    // "10 ms/div" (code 14), Line rising.
    const SettingsFrame frame = ComputeSettingsFrame(s);
    EXPECT_EQ(SettingsCommandText(frame), "SET04170F0E124A\r\n");
}

}  // namespace
}  // namespace qv
