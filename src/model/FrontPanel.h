#pragma once
// The whole front panel as one value: what the user has set, without the
// toolkit. The window's controls show it (one binding per control, in
// mainwindow/); the pump's panel, the settings frame, the settings record and
// a log's settings are each one function of it.
#include <array>
#include <cstdint>

#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {

// The enumerators' values are the bytes the instrument, the settings file
// and the logs hold, so stored files and frames keep their bytes.
enum class Coupling : std::uint8_t { Dc = 0, Ac = 1 };
enum class TriggerSource : std::uint8_t { Ch1 = 0, Ch2 = 1, Line = 2 };
enum class TriggerEdge : std::uint8_t { Falling = 0, Rising = 1 };
enum class MathFunction : std::uint8_t { Ch1PlusCh2 = 0, Ch1MinusCh2 = 1, Ch2MinusCh1 = 2 };
enum class RunMode : std::uint8_t { Normal = 1, Single = 2 };
enum class DrawStyle : std::uint8_t { Dots = 0, Curves = 1, Stairs = 2 };

// A stored byte read as an enumerator: any value outside the enumeration
// gives the fallback, as a control shows its default for it.
TriggerSource TriggerSourceFromByte(int byte, TriggerSource fallback = TriggerSource::Ch1);
MathFunction MathFunctionFromByte(int byte, MathFunction fallback = MathFunction::Ch1PlusCh2);
RunMode RunModeFromByte(int byte, RunMode fallback = RunMode::Normal);
DrawStyle DrawStyleFromByte(int byte, DrawStyle fallback = DrawStyle::Curves);
template <typename E>
constexpr int ByteOf(E value) {
    return static_cast<int>(value);
}

// Normal/Single can be chosen for a channel source only; Line runs free.
constexpr bool TriggerModeSelectable(TriggerSource source) { return source != TriggerSource::Line; }

struct Channel {
    bool on = true;
    Coupling coupling = Coupling::Dc;
    bool invert = false;
    bool fft = false;
    int volts = kDefaultVolts;  // model/VoltsScales.h
};

struct Trigger {
    TriggerSource source = TriggerSource::Ch1;
    TriggerEdge edge = TriggerEdge::Falling;
    int level = 0;  // screen pixels from the source's zero line, positive downwards
};

struct Math {
    bool on = false;
    MathFunction function = MathFunction::Ch1PlusCh2;
};

struct CursorChoice {
    bool xOn = false;  // X1 with its partner X2
    bool yOn = false;  // Y1 with its partner Y2
    int channel = 0;   // 0 CH1, 1 CH2: the channel the Y cursors measure
};

struct Calibrator {
    bool on = false;
    int frequency = 0;  // 0 1 kHz, 1 10 kHz
};

constexpr int kChannelCount = 2;

struct FrontPanel {
    std::array<Channel, kChannelCount> channels{};
    int timeBase = kDefaultTimeBase;  // model/TimeBases.h
    Trigger trigger;
    Math math;
    CursorChoice cursors;
    Calibrator calibrator;
    RunMode runMode = RunMode::Normal;
    int singleTimeout = 0;  // "10 s" .. "120 s"
    DrawStyle drawStyle = DrawStyle::Curves;

    bool TriggerModeSelectable() const { return qv::TriggerModeSelectable(trigger.source); }
};

}  // namespace qv
