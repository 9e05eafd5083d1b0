/*
 * Converts a settings record to and from a fixed-layout byte image, and to and from the front
 * panel's state. Encoding and decoding share the offsets below, so moving one changes the file
 * format and misreads files already saved. Decoding replaces unusable fields one by one with those
 * of a default record; only missing or too short data is refused whole. RecordChannel and
 * SetRecordChannel let the rest of the code loop over the channels although the record names their
 * fields separately.
 */
#include "settings/SettingsRecord.h"

#include "platform/LittleEndian.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

// Field offsets of the image.
// A channel's fields, from the start of its block: CH1's block at 0, CH2's at 48.
constexpr std::size_t kChannelBlock[2] = {0, 48};
// These are added to the start of a channel's block: CH2's V/div lies at 48 + 44 = 92 and takes
// four bytes. The two colour slots come first, 20 bytes each, which puts the flags at 40.
constexpr std::size_t kChannelColour = 0;
constexpr std::size_t kChannelSpectrumColour = 20;
constexpr std::size_t kChannelOn = 40;
constexpr std::size_t kChannelAc = 41;
constexpr std::size_t kChannelInvert = 42;
constexpr std::size_t kChannelFft = 43;
constexpr std::size_t kChannelVolts = 44;
constexpr std::size_t kTimeBase = kSettingsTimeBaseOffset;
constexpr std::size_t kTriggerColour = 100;
// A flag takes one byte and the number after it starts at the next multiple of four, so bytes 121
// to 123 are unused.
constexpr std::size_t kTriggerRising = 120;
constexpr std::size_t kTriggerSource = 124;
constexpr std::size_t kMathColour = 128;
constexpr std::size_t kMathOn = 148;
constexpr std::size_t kMathMode = 152;
constexpr std::size_t kCursorColour = 156;
// The three cursor colour slots lie 20 bytes apart, at 156, 176 and 196, and end at 216, where the
// cursor flags begin.
constexpr std::size_t kCursorXColour = 176;
constexpr std::size_t kCursorYColour = 196;
constexpr std::size_t kCursorXOn = 216;
constexpr std::size_t kCursorYOn = 217;
constexpr std::size_t kCursorChannel = 220;

// Offsets within a colour slot.
constexpr std::size_t kSlotRed = 8;
constexpr std::size_t kSlotGreen = 9;
constexpr std::size_t kSlotBlue = 10;
constexpr std::size_t kSlotHasColour = 12;
constexpr std::size_t kSlotCopy = 13;  // red, green, blue again
// A single byte; the slot's remaining bytes, 17 to 19, are not written.
constexpr std::size_t kSlotOpacity = 16;

void PutInt32(SettingsImage& image, std::size_t at, std::int32_t value) { PutInt32LE(image.data() + at, value); }

std::int32_t GetInt32(const std::uint8_t* data, std::size_t at) { return GetInt32LE(data + at); }

void PutFlag(SettingsImage& image, std::size_t at, bool value) { image[at] = value ? 1 : 0; }

// Fills the whole set of slot fields, although GetColour reads back only the marker and the first
// red, green and blue. The copy and the opacity are written for the layout's sake and have no
// effect on decoding.
void PutColour(SettingsImage& image, std::size_t at, const Rgb& colour) {
    image[at + kSlotRed] = colour.r;
    image[at + kSlotGreen] = colour.g;
    image[at + kSlotBlue] = colour.b;
    image[at + kSlotHasColour] = 1;
    image[at + kSlotCopy] = colour.r;
    image[at + kSlotCopy + 1] = colour.g;
    image[at + kSlotCopy + 2] = colour.b;
    image[at + kSlotOpacity] = 255;
}

// Only 0 and 1 count as stored flags. A byte such as 7 gives the fallback rather than true.
bool GetFlag(const std::uint8_t* data, std::size_t at, bool fallback) {
    switch (data[at]) {
        case 0: return false;
        case 1: return true;
        default: return fallback;
    }
}

// The whole signed 32-bit value is checked: with a count of 3, 2 is kept, while 3 and -1 both give
// the fallback.
std::int32_t GetIndex(const std::uint8_t* data, std::size_t at, std::int32_t count, std::int32_t fallback) {
    const std::int32_t value = GetInt32(data, at);
    return value >= 0 && value < count ? value : fallback;
}

// The three byte-sized members are stored widened; only the low byte counts.
std::int32_t GetLowByte(const std::uint8_t* data, std::size_t at, std::int32_t count, std::int32_t fallback) {
    // Numbers are stored little-endian, so the byte at the offset is the low one. A member of 255
    // is saved as -1, bytes FF FF FF FF, and reads back here as 255, which is beyond the count and
    // gives the fallback.
    const std::int32_t value = data[at];
    return value < count ? value : fallback;
}

Rgb GetColour(const std::uint8_t* data, std::size_t at, const Rgb& fallback) {
    // A zero marker means the slot holds no colour; without this check an all-zero slot would load
    // as black.
    if (data[at + kSlotHasColour] == 0) return fallback;
    return Rgb{data[at + kSlotRed], data[at + kSlotGreen], data[at + kSlotBlue]};
}

}  // namespace

// Colours come from the display defaults and the control settings from a default FrontPanel, so a
// new record describes an untouched panel. DecodeSettingsRecord takes its fallbacks from such a
// record, so a change of defaults also changes how damaged fields load.
SettingsRecord::SettingsRecord() {
    const DisplayColours colours = DefaultDisplayColours();
    ch1Colour = colours[DisplayColour::Ch1];
    ch1SpectrumColour = colours[DisplayColour::Ch1Spectrum];
    ch2Colour = colours[DisplayColour::Ch2];
    ch2SpectrumColour = colours[DisplayColour::Ch2Spectrum];
    triggerColour = colours[DisplayColour::Trigger];
    mathColour = colours[DisplayColour::Math];
    cursorColour = colours[DisplayColour::Cursor];
    cursorXColour = colours[DisplayColour::X1];
    cursorYColour = colours[DisplayColour::Y1];
    StoreFrontPanel(*this, FrontPanel());
}

// Returns copies, so a change to the result reaches the record only through SetRecordChannel. The
// values are matched to ChannelRecord by position: keep them in its order of declaration. Any
// channel other than 0 means CH2.
ChannelRecord RecordChannel(const SettingsRecord& r, int channel) {
    if (channel == 0) return {r.ch1Colour, r.ch1SpectrumColour, r.ch1On, r.ch1Ac, r.ch1Invert, r.ch1Fft, r.ch1Volts};
    return {r.ch2Colour, r.ch2SpectrumColour, r.ch2On, r.ch2Ac, r.ch2Invert, r.ch2Fft, r.ch2Volts};
}

// The counterpart of RecordChannel; a field added to one must be added to the other, or it is lost
// when a channel is read, changed and written back.
void SetRecordChannel(SettingsRecord& r, int channel, const ChannelRecord& c) {
    if (channel == 0) {
        r.ch1Colour = c.colour, r.ch1SpectrumColour = c.spectrumColour, r.ch1On = c.on, r.ch1Ac = c.ac;
        r.ch1Invert = c.invert, r.ch1Fft = c.fft, r.ch1Volts = c.volts;
    } else {
        r.ch2Colour = c.colour, r.ch2SpectrumColour = c.spectrumColour, r.ch2On = c.on, r.ch2Ac = c.ac;
        r.ch2Invert = c.invert, r.ch2Fft = c.fft, r.ch2Volts = c.volts;
    }
}

// Builds on RefreshFrameFields, which the partial refresh of the settings file uses too, and adds
// the invert, spectrum, maths and cursor settings itself.
void StoreFrontPanel(SettingsRecord& r, const FrontPanel& panel) {
    RefreshFrameFields(r, panel);
    for (int i = 0; i < kChannelCount; ++i) {
        // Read after the refresh and written back whole, so the colours and the values just
        // refreshed survive the change of the two flags.
        ChannelRecord fields = RecordChannel(r, i);
        fields.invert = panel.channels[i].invert;
        fields.fft = panel.channels[i].fft;
        SetRecordChannel(r, i, fields);
    }
    r.mathOn = panel.math.on;
    r.mathMode = ByteOf(panel.math.function);
    r.cursorXOn = panel.cursors.xOn;
    r.cursorYOn = panel.cursors.yOn;
    r.cursorChannel = panel.cursors.channel;
}

// The panel is taken by value and returned changed, so whatever the record does not hold keeps the
// caller's value. The record's colours are not passed on.
FrontPanel FrontPanelFromRecord(const SettingsRecord& r, FrontPanel panel) {
    for (int i = 0; i < kChannelCount; ++i) {
        const ChannelRecord fields = RecordChannel(r, i);
        Channel& c = panel.channels[i];
        c.on = fields.on;
        c.coupling = fields.ac ? Coupling::Ac : Coupling::Dc;
        c.invert = fields.invert;
        c.fft = fields.fft;
        c.volts = fields.volts;
    }
    panel.timeBase = r.timeBase;
    panel.trigger.edge = r.triggerRising ? TriggerEdge::Rising : TriggerEdge::Falling;
    panel.trigger.source = TriggerSourceFromByte(r.triggerSource, TriggerSource::Line);
    panel.math.on = r.mathOn;
    panel.math.function = MathFunctionFromByte(r.mathMode, MathFunction::Ch2MinusCh1);
    panel.cursors.xOn = r.cursorXOn;
    panel.cursors.yOn = r.cursorYOn;
    // Any nonzero number selects the second channel, so the index stays 0 or 1 even for a record
    // that was not decoded from a file.
    panel.cursors.channel = r.cursorChannel != 0 ? 1 : 0;
    return panel;
}

bool SettingsRecord::operator==(const SettingsRecord& o) const {
    // A new field must be added here as well, or two records that differ only in it compare equal.
    return ch1Colour == o.ch1Colour && ch1SpectrumColour == o.ch1SpectrumColour && ch1On == o.ch1On &&
           ch1Ac == o.ch1Ac && ch1Invert == o.ch1Invert && ch1Fft == o.ch1Fft && ch1Volts == o.ch1Volts &&
           ch2Colour == o.ch2Colour && ch2SpectrumColour == o.ch2SpectrumColour && ch2On == o.ch2On &&
           ch2Ac == o.ch2Ac && ch2Invert == o.ch2Invert && ch2Fft == o.ch2Fft && ch2Volts == o.ch2Volts &&
           timeBase == o.timeBase && triggerColour == o.triggerColour && triggerRising == o.triggerRising &&
           triggerSource == o.triggerSource && mathColour == o.mathColour && mathOn == o.mathOn &&
           mathMode == o.mathMode && cursorColour == o.cursorColour && cursorXColour == o.cursorXColour &&
           cursorYColour == o.cursorYColour && cursorXOn == o.cursorXOn && cursorYOn == o.cursorYOn &&
           cursorChannel == o.cursorChannel;
}

// Values are written as they stand, without a range check; an index out of range is caught only
// when the image is decoded.
SettingsImage EncodeSettingsRecord(const SettingsRecord& r) {
    SettingsImage image{};  // unused bytes stay zero
    for (int i = 0; i < kChannelCount; ++i) {
        const std::size_t at = kChannelBlock[i];
        const ChannelRecord c = RecordChannel(r, i);
        PutColour(image, at + kChannelColour, c.colour);
        PutColour(image, at + kChannelSpectrumColour, c.spectrumColour);
        PutFlag(image, at + kChannelOn, c.on);
        PutFlag(image, at + kChannelAc, c.ac);
        PutFlag(image, at + kChannelInvert, c.invert);
        PutFlag(image, at + kChannelFft, c.fft);
        PutInt32(image, at + kChannelVolts, c.volts);
    }

    PutInt32(image, kTimeBase, r.timeBase);

    PutColour(image, kTriggerColour, r.triggerColour);
    PutFlag(image, kTriggerRising, r.triggerRising);
    // Written as four bytes although decoding looks only at the first; the same holds for the
    // maths mode and the cursor channel.
    PutInt32(image, kTriggerSource, r.triggerSource);

    PutColour(image, kMathColour, r.mathColour);
    PutFlag(image, kMathOn, r.mathOn);
    PutInt32(image, kMathMode, r.mathMode);

    PutColour(image, kCursorColour, r.cursorColour);
    PutColour(image, kCursorXColour, r.cursorXColour);
    PutColour(image, kCursorYColour, r.cursorYColour);
    PutFlag(image, kCursorXOn, r.cursorXOn);
    PutFlag(image, kCursorYOn, r.cursorYOn);
    PutInt32(image, kCursorChannel, r.cursorChannel);
    return image;
}

std::optional<SettingsRecord> DecodeSettingsRecord(const std::uint8_t* data, std::size_t size) {
    // The getters do no bounds check of their own, so this one test has to cover every offset read
    // below.
    if (data == nullptr || size < kSettingsRecordSize) return std::nullopt;
    const SettingsRecord d;  // the fallbacks
    SettingsRecord r;
    for (int i = 0; i < kChannelCount; ++i) {
        const std::size_t at = kChannelBlock[i];
        const ChannelRecord fallback = RecordChannel(d, i);
        // The values follow the same order as in RecordChannel. Each has its own fallback, so one
        // damaged byte does not cost the channel its other settings.
        SetRecordChannel(r, i,
                         {GetColour(data, at + kChannelColour, fallback.colour),
                          GetColour(data, at + kChannelSpectrumColour, fallback.spectrumColour),
                          GetFlag(data, at + kChannelOn, fallback.on), GetFlag(data, at + kChannelAc, fallback.ac),
                          GetFlag(data, at + kChannelInvert, fallback.invert),
                          GetFlag(data, at + kChannelFft, fallback.fft),
                          GetIndex(data, at + kChannelVolts, kVoltsIndexCount, fallback.volts)});
    }

    r.timeBase = GetIndex(data, kTimeBase, kTimeBaseIndexCount, d.timeBase);

    r.triggerColour = GetColour(data, kTriggerColour, d.triggerColour);
    r.triggerRising = GetFlag(data, kTriggerRising, d.triggerRising);
    // Three sources: 0 is CH1, 1 is CH2 and 2 the line trigger.
    r.triggerSource = GetLowByte(data, kTriggerSource, 3, d.triggerSource);

    r.mathColour = GetColour(data, kMathColour, d.mathColour);
    r.mathOn = GetFlag(data, kMathOn, d.mathOn);
    // Three functions: 0 is CH1+CH2, 1 is CH1-CH2 and 2 is CH2-CH1. A fourth would need a higher
    // count here, or it would load as the default.
    r.mathMode = GetLowByte(data, kMathMode, 3, d.mathMode);

    r.cursorColour = GetColour(data, kCursorColour, d.cursorColour);
    r.cursorXColour = GetColour(data, kCursorXColour, d.cursorXColour);
    r.cursorYColour = GetColour(data, kCursorYColour, d.cursorYColour);
    r.cursorXOn = GetFlag(data, kCursorXOn, d.cursorXOn);
    r.cursorYOn = GetFlag(data, kCursorYOn, d.cursorYOn);
    // The count of 2 admits only 0 and 1; a stored 2 gives the default channel.
    r.cursorChannel = GetLowByte(data, kCursorChannel, 2, d.cursorChannel);
    return r;
}

}  // namespace qv
