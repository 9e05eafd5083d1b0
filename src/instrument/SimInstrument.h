#pragma once
// The simulated instrument: answers the program's commands the way the
// pocket oscilloscope does, on a clock given by the caller (seconds), so
// that it runs the same behind a real pseudo-terminal and in tests with a
// made-up clock. It produces bytes; pacing them to the line's rate is the
// line's job (LinePacer).
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "instrument/SimProtocol.h"
#include "instrument/SimSignal.h"

namespace qv::sim {

// Misbehaviour on request, for testing the program against a bad line.
struct Faults {
    bool silent = false;      // answer nothing at all
    bool noProduct = false;   // "WHO" answer without the product name
    long cutAfterBytes = -1;  // close the terminal after this many bytes sent (line's job)
    std::optional<CommandKind> cutAt;  // close the terminal when this command arrives...
    int cutAtCount = 1;                // ...for this many-th time
    // From this command's stallAtCount-th arrival on, answer nothing more,
    // the line open: an instrument that has hung.
    std::optional<CommandKind> stallAt;
    int stallAtCount = 1;
    int truncateBlock = -1;   // send only this many bytes of a block (header included)
    int longLength = 0;       // announce and send this many sample bytes (above 2048)
    int longReply = 0;        // pad text replies to this many characters before CR LF
    int garbage = 0;          // random bytes sent after every answer
    int limit = -1;           // the four above act on the first `limit` answers only
};

struct InstrumentConfig {
    std::string firmware = "2.01";
    std::string serial = "QV20417";
    std::string btAddress = "98D3-31-F5A2B4";
    SourceConfig source[2];
    Faults faults;
    std::uint64_t seed = 1;
    // Firmware 2.00 and older, when zero or more: a single capture's wait is
    // not ended by a command. The instrument holds that command and those
    // after it, triggers this many seconds after the first of them whatever
    // the signal, sends its block, and only then answers them in order.
    double lateSingle = -1.0;
    // Each capture block carries its number on CH2 (see StampedLevelPixels),
    // so that one block's picture can be told from the next.
    bool stampBlocks = false;
};

// The instrument as it comes when nothing else is asked for: CH1 a 1 kHz
// sine of 1 V, CH2 a 250 Hz triangle of 1.5 V, small zero offsets on every
// range (so that a zero-level calibration has something to measure).
InstrumentConfig DefaultInstrumentConfig();

// The stamp of capture block `number` (counted from 0): CH2 is a flat line
// this many screen pixels below its zero, one of eight levels 10 pixels
// apart from 1.2 divisions down, out of the way of a trace in the upper half.
constexpr int kStampLevels = 8;
constexpr int kStampFirstPixels = 60;
constexpr int kStampStepPixels = 10;
int StampedLevelPixels(long number);

// The firmware versions the instrument may report, and their codes.
bool FirmwareCode(const std::string& version, int& code);

// The raw level the trigger source is compared with (the source's zero
// offset aside): the centre plus the level's 8-pixel steps in counts.
double TriggerThreshold(const Settings& settings, int firmwareCode);

// Sample pairs in a capture block, and where the trigger point sits in it.
constexpr int kBlockPairs = 511;
constexpr int kTriggerPair = 25;
// Measured pairs an instrument holds for one roll block (plus one filler).
constexpr int kRollPairsMax = 1023;

class Instrument {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    explicit Instrument(InstrumentConfig config);

    // Bytes from the program, received at `now`.
    void Receive(const std::uint8_t* data, std::size_t n, double now);
    // Runs waiting captures, single-capture waits and the stream up to `now`.
    void Advance(double now);
    // Bytes produced so far for the line, oldest first.
    std::vector<std::uint8_t> TakeOutput();
    // When Advance has something to do next (kNever when nothing waits).
    double NextWake() const;
    // True once a "cut at command" fault has fired.
    bool CutRequested() const { return m_cut; }

    // The program opened or closed the line: whatever was under way ends
    // (a half-sent answer is not resumed for the next open), the settings stay.
    void LineOpened(double now);
    void LineClosed();

    const Settings& CurrentSettings() const { return m_settings; }
    int FirmwareVersionCode() const { return m_firmwareCode; }
    bool Streaming() const { return m_activity == Activity::Streaming; }
    bool WaitingForTrigger() const { return m_activity == Activity::Waiting; }

    // Told of every command and of what the instrument did about it:
    // tag ("cmd", "note") and text. For the traffic record and --verbose.
    std::function<void(const char* tag, const std::string& text, double now)> onEvent;

    // Raw bytes of both channels at time t; `gridKey` fixes the noise.
    void RawPair(double t, std::uint64_t gridKey, std::uint8_t& ch1, std::uint8_t& ch2) const;
    std::uint8_t RawSample(int channel, double t, std::uint64_t gridKey) const;

private:
    enum class Activity { Idle, Capturing, Waiting, Streaming };

    void Handle(const Command& c, double now);
    void RunQueue(double now);
    void Note(const char* tag, const std::string& text, double now);

    void AnswerText(const std::string& text);
    void AnswerBlock(std::vector<std::uint8_t> samples, double extendFrom, double dt,
                     std::uint64_t gridKey);
    bool UseFault(int& uses);
    void AppendGarbage();

    void StartCapture(double now);
    void StartSingle(std::uint8_t timeoutByte, double now);
    void ScanForTrigger(double now);
    bool HoldsCommandsWhileWaiting() const;
    void TriggerAt(std::int64_t triggerSample);
    void FinishCapture(double now);
    void AnswerScan(double now);
    void StartStream(double now);
    void RunStream(double now);
    void ResetRoll(double now);

    // Index of the first trigger point in samples [from, to] (inclusive) of
    // the capture grid, or -1.
    std::int64_t FindTrigger(std::int64_t from, std::int64_t to) const;
    double TriggerThreshold() const;
    double CaptureInterval() const { return SampleInterval(m_settings.timeCode); }
    std::uint64_t CaptureGrid() const { return static_cast<std::uint64_t>(m_settings.timeCode); }

    InstrumentConfig m_config;
    int m_firmwareCode = 201;
    Settings m_settings;
    CommandParser m_parser;
    std::deque<Command> m_queue;
    std::vector<std::uint8_t> m_out;
    bool m_cut = false;
    bool m_stalled = false;  // stallAt has come: nothing is answered any more
    int m_commandCounts[11] = {};

    Activity m_activity = Activity::Idle;
    double m_lastAdvance = 0.0;
    // Capturing: the block's first sample index and when its last one is taken.
    std::int64_t m_captureStart = 0;
    double m_captureReady = 0.0;
    // Waiting: next sample to test for a trigger, and the give-up time.
    std::int64_t m_scanFrom = 0;
    double m_waitDeadline = kNever;
    // Waiting with commands held (lateSingle): when the trigger comes.
    double m_heldTriggerAt = kNever;
    // Roll: next sample index of the roll grid not yet delivered.
    std::int64_t m_rollNext = 0;
    // Stream: next pair index and its period.
    std::int64_t m_streamNext = 0;
    double m_streamPeriod = 0.0;

    int m_truncateUses = 0, m_longLengthUses = 0, m_longReplyUses = 0, m_garbageUses = 0;
    std::uint64_t m_garbageCounter = 0;
    long m_captureBlocks = 0;  // capture blocks sent, for the stamp
};

}  // namespace qv::sim
