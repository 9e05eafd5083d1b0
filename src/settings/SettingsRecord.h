#pragma once
// The settings record: the front-panel settings and display colours kept in
// the settings file and embedded in every log file. Its image is 224 bytes,
// little-endian, and is built and read one field at a time by explicit byte
// code, so the layout never depends on a compiler's struct packing.
//
// Image layout (offsets in bytes):
//     0 ch1Colour (slot)       20 ch1SpectrumColour (slot)
//    40 ch1On  41 ch1Ac  42 ch1Invert  43 ch1Fft     44 ch1Volts (int32)
//    48 ch2Colour (slot)       68 ch2SpectrumColour (slot)
//    88 ch2On  89 ch2Ac  90 ch2Invert  91 ch2Fft     92 ch2Volts (int32)
//    96 timeBase (int32)
//   100 triggerColour (slot)  120 triggerRising  121..123 unused
//   124 triggerSource (int32)
//   128 mathColour (slot)     148 mathOn         149..151 unused
//   152 mathMode (int32)
//   156 cursorColour (slot)   176 cursorXColour (slot)  196 cursorYColour (slot)
//   216 cursorXOn  217 cursorYOn  218..219 unused  220 cursorChannel (int32)
//
// A colour slot is 20 bytes: 8 red, 9 green, 10 blue, 12 = 1 when the slot
// holds a colour. The writer also puts the components again at 13..15 and
// full opacity at 16; every other byte is written as zero. No byte of a slot
// but 8..10 and 12 is interpreted when read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/FrontPanel.h"
#include "screen/DisplayColours.h"

namespace qv {

constexpr std::size_t kSettingsRecordSize = 224;
// Where the image holds the time-base index (see the layout above): a log's
// reader checks the stored index before the decoding's fallback hides it.
constexpr std::size_t kSettingsTimeBaseOffset = 96;
using SettingsImage = std::array<std::uint8_t, kSettingsRecordSize>;

// Zero until the constructor sets the defaults.
struct SettingsRecord {
    Rgb ch1Colour;
    Rgb ch1SpectrumColour;
    bool ch1On = false;
    bool ch1Ac = false;
    bool ch1Invert = false;
    bool ch1Fft = false;
    std::int32_t ch1Volts = 0;

    Rgb ch2Colour;
    Rgb ch2SpectrumColour;
    bool ch2On = false;
    bool ch2Ac = false;
    bool ch2Invert = false;
    bool ch2Fft = false;
    std::int32_t ch2Volts = 0;

    std::int32_t timeBase = 0;

    Rgb triggerColour;
    bool triggerRising = false;
    std::int32_t triggerSource = 0;  // 0 CH1, 1 CH2, 2 Line

    Rgb mathColour;
    bool mathOn = false;
    std::int32_t mathMode = 0;  // 0 CH1+CH2, 1 CH1-CH2, 2 CH2-CH1

    Rgb cursorColour;
    Rgb cursorXColour;
    Rgb cursorYColour;
    bool cursorXOn = false;
    bool cursorYOn = false;
    std::int32_t cursorChannel = 0;  // 0 CH1, 1 CH2

    // The state of the controls as they are created: the default colours and
    // the front panel's defaults (model/FrontPanel.h).
    SettingsRecord();

    bool operator==(const SettingsRecord& other) const;
    bool operator!=(const SettingsRecord& other) const { return !(*this == other); }
};

// One channel's fields of the record, so that code handling both channels is
// written once.
struct ChannelRecord {
    Rgb colour;
    Rgb spectrumColour;
    bool on;
    bool ac;
    bool invert;
    bool fft;
    std::int32_t volts;
};
// channel: 0 CH1, 1 CH2 (any other value reads and writes CH2).
ChannelRecord RecordChannel(const SettingsRecord& record, int channel);
void SetRecordChannel(SettingsRecord& record, int channel, const ChannelRecord& fields);

// The front panel's fields of the record (colours aside): both channels,
// the time base, trigger edge and source, math, the cursor toggles and
// channel. What the record does not hold (calibrator, run mode, time-out,
// draw style, trigger level) stays as panel has it.
void StoreFrontPanel(SettingsRecord& record, const FrontPanel& panel);
FrontPanel FrontPanelFromRecord(const SettingsRecord& record, FrontPanel panel);

// The 224-byte image of the record.
SettingsImage EncodeSettingsRecord(const SettingsRecord& record);

// Reads a record from the first 224 bytes of data. Nothing when fewer bytes
// are given: a cut image has no defined fields, so none of it is used.
// Values that no control can show fall back to that control's default
// (see SettingsRecord()):
//  - a flag byte other than 0 or 1;
//  - a volts index outside 0..6, a time-base index outside 0..18;
//  - a trigger source above 2, a math mode above 2, a cursor channel above
//    1 (only the low byte of these three fields counts);
//  - a colour slot whose byte 12 is 0 (it holds no colour).
std::optional<SettingsRecord> DecodeSettingsRecord(const std::uint8_t* data, std::size_t size);

}  // namespace qv
