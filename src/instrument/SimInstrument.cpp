/*
 * Turns received bytes into commands, and commands into reply bytes that pile up in m_out until
 * TakeOutput collects them. Receive parses the input, applies the command faults and queues what
 * the current activity cannot take at once; RunQueue handles queued commands while the activity is
 * Idle. Captures, waits and streams span time, so Handle just starts them and later Advance calls
 * finish them, with NextWake telling when to call. Samples are computed from their time on demand,
 * not stored, so a trigger search can look ahead of the clock and the block built later holds the
 * same values.
 */
#include "instrument/SimInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv::sim {

namespace {

struct VersionCode {
    const char* text;
    int code;
};

constexpr VersionCode kVersions[] = {
    {"1.00", 100}, {"1.01", 101}, {"1.10", 110}, {"1.20", 120},
    {"2.00", 200}, {"2.01", 201}, {"2.10", 210},
};

// Most samples one Advance tests for a trigger; a longer gap (a stalled
// caller) is skipped like the dead time between two acquisitions.
constexpr std::int64_t kMaxScan = 1 << 18;
// How often a single-capture wait looks at the newly taken samples.
constexpr double kWaitPoll = 0.010;
// How often the stream hands over the pairs that have come due.
constexpr double kStreamPoll = 0.002;

// Added to the time code for the stream's grid key, so a stream's noise differs from that of a
// capture at the same time code. The sum has to stay below 256, because RawSample places the
// channel number from bit 56 up.
constexpr std::uint64_t kStreamGrid = 100;

std::string Hex(std::uint8_t b) {
    char t[4];
    std::snprintf(t, sizeof t, "%02X", b);
    return t;
}

}  // namespace

InstrumentConfig DefaultInstrumentConfig() {
    InstrumentConfig config;
    SourceConfig& c1 = config.source[0];
    c1.wave = Waveform::Sine;
    c1.frequency = 1000.0;
    c1.amplitude = 1.0;
    // Entries are indexed by RangeIndex of the gain code; AnswerScan also takes entry 5 for its
    // zero-level filler.
    const int z1[6] = {1, 1, 2, 2, 3, 4};
    SourceConfig& c2 = config.source[1];
    c2.wave = Waveform::Triangle;
    c2.frequency = 250.0;
    c2.amplitude = 1.5;
    const int z2[6] = {-1, -1, -1, -2, -2, -3};
    for (int i = 0; i < 6; ++i) {
        c1.zeroOffset[i] = z1[i];
        c2.zeroOffset[i] = z2[i];
    }
    return config;
}

// Matches the text exactly and leaves `code` untouched when the version is not in the table.
bool FirmwareCode(const std::string& version, int& code) {
    for (const auto& v : kVersions)
        if (version == v.text) {
            code = v.code;
            return true;
        }
    return false;
}

Instrument::Instrument(InstrumentConfig config) : m_config(std::move(config)) {
    // An unlisted version falls back to 2.01 in both text and code, so the WHO answer agrees with
    // the trigger-wait rules chosen by the code.
    if (!FirmwareCode(m_config.firmware, m_firmwareCode)) {
        m_config.firmware = "2.01";
        m_firmwareCode = 201;
    }
}

void Instrument::Note(const char* tag, const std::string& text, double now) {
    if (onEvent) onEvent(tag, text, now);
}

// Depends on the settings, the configuration and the arguments alone, so asking again for a sample
// gives the same byte. The time enters the noise key rounded to whole nanoseconds, which absorbs
// tiny differences in how callers computed t.
std::uint8_t Instrument::RawSample(int channel, double t, std::uint64_t gridKey) const {
    const ChannelSetting& cs = m_settings.channel[channel];
    const SourceConfig& src = m_config.source[channel];
    const int centre = CentreLevel(m_firmwareCode);
    const int range = RangeIndex(cs.gainCode);
    const int zero = range >= 0 ? src.zeroOffset[range] : 0;
    // A grounded input returns before the source is evaluated, so it shows neither signal nor
    // noise.
    if (cs.gainCode == kGainGround) return RawFromVolts(0.0, cs.gainCode, centre, zero);
    // The noise of a sample depends only on where it sits on its grid, so
    // the trigger search and the block it triggers see the same values.
    const std::uint64_t key = Mix64(m_config.seed) ^
                              Mix64((static_cast<std::uint64_t>(channel) << 56) ^
                                    (gridKey << 48) ^
                                    static_cast<std::uint64_t>(std::llround(t * 1e9)));
    double v = InputVolts(src, m_settings.calibratorOn, m_settings.calibrator10k, t, key);
    // AC coupling is modelled by subtracting the source's steady part; there is no filter and thus
    // no settling time.
    if (!cs.dcCoupled) v -= DcPart(src, m_settings.calibratorOn);
    return RawFromVolts(v, cs.gainCode, centre, zero);
}

void Instrument::RawPair(double t, std::uint64_t gridKey, std::uint8_t& ch1,
                         std::uint8_t& ch2) const {
    ch1 = RawSample(0, t, gridKey);
    ch2 = RawSample(1, t, gridKey);
}

// The swap leaves m_out empty, so each byte is handed out once.
std::vector<std::uint8_t> Instrument::TakeOutput() {
    std::vector<std::uint8_t> out;
    out.swap(m_out);
    return out;
}

// The tests run in a fixed order: the event record and the fault counts come first, so a silent or
// stalled instrument still logs and counts what it was sent. After that the current activity
// decides whether a command is dropped, acted on here or queued.
void Instrument::Receive(const std::uint8_t* data, std::size_t n, double now) {
    if (m_cut) return;
    m_parser.Feed(data, n);
    while (auto c = m_parser.Next()) {
        std::string text = c->text;
        if (c->kind == CommandKind::Single) text += " " + Hex(c->timeout);
        Note("cmd", text, now);
        if (c->kind != CommandKind::Unknown) {
            int& count = m_commandCounts[static_cast<int>(c->kind)];
            // Counted before the comparison, so a count of 1 in the fault settings means the first
            // arrival. Unknown commands are not counted.
            ++count;
            if (m_config.faults.cutAt && *m_config.faults.cutAt == c->kind &&
                count == m_config.faults.cutAtCount) {
                m_cut = true;
                Note("note", std::string("cut at ") + CommandName(c->kind), now);
                return;
            }
            // The command that sets off the stall goes unanswered too, since the test below sees
            // m_stalled already set.
            if (!m_stalled && m_config.faults.stallAt && *m_config.faults.stallAt == c->kind &&
                count == m_config.faults.stallAtCount) {
                m_stalled = true;
                Note("note", std::string("stalled at ") + CommandName(c->kind), now);
            }
        }
        if (m_config.faults.silent || m_stalled) continue;
        // A running stream has no room for text replies among its sample bytes, so other commands
        // are dropped here, not queued for later.
        if (m_activity == Activity::Streaming) {
            if (c->kind == CommandKind::StreamStop) {
                m_activity = Activity::Idle;
                Note("note", "stream stopped", now);
            } else {
                Note("note", "ignored while streaming", now);
            }
            continue;
        }
        // Tested ahead of the holding rule, so an abort ends a wait even on firmware that holds
        // other commands. A capture whose trigger is already fixed carries on.
        if (c->kind == CommandKind::Abort) {
            if (m_activity == Activity::Waiting) {
                m_activity = Activity::Idle;
                Note("note", "single capture aborted", now);
            }
            continue;
        }
        if (c->kind == CommandKind::StreamStop) continue;  // not streaming: nothing to stop
        if (m_activity == Activity::Waiting && HoldsCommandsWhileWaiting()) {
            // Busy with its wait: the command is kept for afterwards.
            if (m_heldTriggerAt == kNever) {
                // Set by the first held command and not moved by later ones: with lateSingle 0.5
                // and commands at 10.0 s and 10.3 s, the trigger comes at 10.5 s.
                m_heldTriggerAt = now + m_config.lateSingle;
                Note("note", "single capture holds commands", now);
            }
            m_queue.push_back(*c);
            continue;
        }
        if (m_activity == Activity::Waiting) {
            // The program gave up on the single capture (its read timed out);
            // whatever it sends next replaces the wait.
            m_activity = Activity::Idle;
            Note("note", "single capture replaced", now);
        }
        // A command that arrives during a capture also lands here and waits until the block has
        // been answered.
        m_queue.push_back(*c);
    }
    RunQueue(now);
}

// Stops as soon as a command starts something lasting, which keeps the answers in command order.
// Advance calls this again once the activity may have ended.
void Instrument::RunQueue(double now) {
    while (m_activity == Activity::Idle && !m_queue.empty()) {
        Command c = m_queue.front();
        m_queue.pop_front();
        Handle(c, now);
    }
}

void Instrument::Handle(const Command& c, double now) {
    switch (c.kind) {
    case CommandKind::Who: {
        const std::string name = m_config.faults.noProduct ? "Scope " : "Quarvix ";
        AnswerText(name + m_config.firmware + " DSO");
        break;
    }
    case CommandKind::Serial: AnswerText(m_config.serial); break;
    case CommandKind::BtAddress: AnswerText(m_config.btAddress); break;
    case CommandKind::Settings: {
        const FrameResult r = ParseSettingsFrame(c.text);
        if (r.error == FrameError::Checksum) {
            AnswerText("ERR CHECKSUM");
            Note("note", "settings refused: checksum", now);
        } else if (r.error == FrameError::Malformed) {
            AnswerText("ERR FRAME");
            Note("note", "settings refused: malformed", now);
        } else {
            // Replaced only after the whole frame parsed, so a refused frame leaves the old
            // settings in force. The roll index counts intervals of the time code, so it is set
            // anew after the change; an old index would point to another time.
            m_settings = r.settings;
            ResetRoll(now);
            AnswerText("OK");
        }
        break;
    }
    case CommandKind::Capture: StartCapture(now); break;
    case CommandKind::Single: StartSingle(c.timeout, now); break;
    case CommandKind::Scan: AnswerScan(now); break;
    case CommandKind::StreamStart: StartStream(now); break;
    case CommandKind::StreamStop:
    case CommandKind::Abort: break;
    case CommandKind::Unknown: AnswerText("ERR COMMAND"); break;
    }
}

// Each fault passes its own counter, so a limit of 2 allows two cut blocks and also two garbage
// bursts. A true result spends one use, so callers test this last, after their other conditions
// hold.
bool Instrument::UseFault(int& uses) {
    if (m_config.faults.limit >= 0 && uses >= m_config.faults.limit) return false;
    ++uses;
    return true;
}

void Instrument::AppendGarbage() {
    // The bytes come from the seed and a running counter, so a run with the same seed and the same
    // answers repeats them.
    if (m_config.faults.garbage <= 0 || !UseFault(m_garbageUses)) return;
    for (int i = 0; i < m_config.faults.garbage; ++i)
        m_out.push_back(
            static_cast<std::uint8_t>(Mix64(m_config.seed * 7919 + ++m_garbageCounter) >> 56));
}

void Instrument::AnswerText(const std::string& text) {
    std::string t = text;
    const int pad = m_config.faults.longReply;
    if (pad > 0 && static_cast<int>(t.size()) < pad && UseFault(m_longReplyUses)) {
        // Padding is a space and then digits that give the position: "OK" padded to 6 becomes "OK
        // 345", and CR LF follow on top of that length.
        t += ' ';
        while (static_cast<int>(t.size()) < pad) t += static_cast<char>('0' + t.size() % 10);
    }
    t += "\r\n";
    m_out.insert(m_out.end(), t.begin(), t.end());
    AppendGarbage();
}

// The order matters: the samples are lengthened before framing so that the frame is built over all
// of them, and the cut comes after framing so that it counts header bytes as well. `extendFrom` is
// the time of the pair that would follow the last one given.
void Instrument::AnswerBlock(std::vector<std::uint8_t> samples, double extendFrom, double dt,
                             std::uint64_t gridKey) {
    const int longLength = m_config.faults.longLength;
    if (longLength > 0 && UseFault(m_longLengthUses)) {
        // The signal simply goes on for as long as the length claims.
        for (int k = 0; static_cast<int>(samples.size()) < longLength; ++k) {
            std::uint8_t a, b;
            RawPair(extendFrom + k * dt, gridKey, a, b);
            samples.push_back(a);
            samples.push_back(b);
        }
        // Pairs add two bytes at a time, so an odd length overshoots by one: 2049 grows to 2050
        // and is trimmed here.
        samples.resize(static_cast<std::size_t>(longLength));
    }
    std::vector<std::uint8_t> block = FrameBlock(samples);
    const int cut = m_config.faults.truncateBlock;
    // Zero is a valid cut and sends nothing of the block; a negative value turns the fault off.
    if (cut >= 0 && static_cast<std::size_t>(cut) < block.size() && UseFault(m_truncateUses))
        block.resize(static_cast<std::size_t>(cut));
    m_out.insert(m_out.end(), block.begin(), block.end());
    AppendGarbage();
}

// With a level of 5 and 2 pixels per count the result lies 8 * 5 / 2 = 20 counts above the centre.
// A source above 1 is no channel, so channel 0's gain stands in for it.
double TriggerThreshold(const Settings& settings, int firmwareCode) {
    const int src = settings.triggerSource > 1 ? 0 : settings.triggerSource;
    const int gain = settings.channel[src].gainCode;
    return CentreLevel(firmwareCode) + 8.0 * settings.triggerLevel / static_cast<double>(PixelsPerCount(gain));
}

double Instrument::TriggerThreshold() const { return qv::sim::TriggerThreshold(m_settings, m_firmwareCode); }

std::int64_t Instrument::FindTrigger(std::int64_t from, std::int64_t to) const {
    const int src = m_settings.triggerSource;
    if (src > 1 || to < from) return -1;
    const double dt = CaptureInterval();
    const std::uint64_t grid = CaptureGrid();
    const double thr = TriggerThreshold();
    const bool rising = m_settings.risingEdge;
    // Starts one sample before the range, so a crossing between two successive scans is still
    // found at the second one's first sample.
    double prev = RawSample(src, static_cast<double>(from - 1) * dt, grid);
    for (std::int64_t n = from; n <= to; ++n) {
        const double cur = RawSample(src, static_cast<double>(n) * dt, grid);
        // The earlier sample must lie strictly on the far side while the later one may equal the
        // threshold. For a rising edge at 128, 127 to 128 triggers and 128 to 129 does not, so one
        // crossing is not reported twice.
        if (rising ? (prev < thr && cur >= thr) : (prev > thr && cur <= thr)) return n;
        prev = cur;
    }
    return -1;
}

void Instrument::StartCapture(double now) {
    const double dt = CaptureInterval();
    // The first sample at or after the command, so the block holds nothing from before it.
    const std::int64_t n0 = static_cast<std::int64_t>(std::ceil(now / dt));
    std::int64_t start = n0;
    // The trigger point may come anywhere within one capture's length;
    // without one the block is taken untriggered ("Line" always is).
    const std::int64_t trig = FindTrigger(n0 + kTriggerPair, n0 + kTriggerPair + kBlockPairs - 1);
    // The search began kTriggerPair after n0, so the start cannot fall before n0. With n0 = 100
    // and a trigger at 140, the block starts at 115 and is ready at 626 intervals.
    if (trig >= 0) start = trig - kTriggerPair;
    m_captureStart = start;
    m_captureReady = static_cast<double>(start + kBlockPairs) * dt;
    m_activity = Activity::Capturing;
    Note("note", trig >= 0 ? "capture triggered" : "capture untriggered", now);
    Advance(now);
}

void Instrument::StartSingle(std::uint8_t timeoutByte, double now) {
    if (m_settings.triggerSource > 1) {
        StartCapture(now);  // "Line" runs free: nothing to wait for
        return;
    }
    const double dt = CaptureInterval();
    // Leaves room for the pairs ahead of the trigger point, so they too are taken after the
    // command arrived.
    m_scanFrom = static_cast<std::int64_t>(std::ceil(now / dt)) + kTriggerPair;
    // Firmware above 2.00 waits until a trigger or "@@@"; older firmware
    // gives up after the number of seconds in the time-out byte.
    m_waitDeadline = m_firmwareCode > 200 ? kNever : now + timeoutByte;
    m_heldTriggerAt = kNever;
    m_activity = Activity::Waiting;
    m_lastAdvance = now;
    ScanForTrigger(now);
}

bool Instrument::HoldsCommandsWhileWaiting() const {
    return m_config.lateSingle >= 0.0 && m_firmwareCode <= 200;
}

// Fixes the block's place but does not send it: Advance calls FinishCapture once the clock reaches
// m_captureReady.
void Instrument::TriggerAt(std::int64_t triggerSample) {
    m_captureStart = triggerSample - kTriggerPair;
    m_captureReady = static_cast<double>(m_captureStart + kBlockPairs) * CaptureInterval();
    m_activity = Activity::Capturing;
}

void Instrument::ScanForTrigger(double now) {
    const double dt = CaptureInterval();
    // Samples after the time-out or the held trigger must not count, however late this call comes.
    const double horizon = std::min({now, m_waitDeadline, m_heldTriggerAt});
    std::int64_t to = static_cast<std::int64_t>(std::floor(horizon / dt));
    // Keeps the newest kMaxScan samples, both ends included, which bounds the work of one call.
    if (to - m_scanFrom >= kMaxScan) m_scanFrom = to - kMaxScan + 1;
    const std::int64_t trig = FindTrigger(m_scanFrom, to);
    if (trig >= 0) {
        TriggerAt(trig);
        Note("note", "single capture triggered", now);
        return;
    }
    // The guard keeps the scan from stepping back while its first sample still lies ahead of the
    // clock.
    if (to >= m_scanFrom) m_scanFrom = to + 1;
    // Reached when the signal gave no trigger up to this moment, so a real trigger wins over the
    // forced one. The time-out wins if it falls at the same moment or sooner.
    if (now >= m_heldTriggerAt && m_heldTriggerAt < m_waitDeadline) {
        TriggerAt(static_cast<std::int64_t>(std::ceil(m_heldTriggerAt / dt)));
        Note("note", "single capture triggered while holding commands", now);
        return;
    }
    if (now >= m_waitDeadline) {
        m_activity = Activity::Idle;
        Note("note", "single capture timed out", now);
    }
}

// Repeats after eight blocks: block 0 gives 60 pixels, block 7 gives 130 and block 8 gives 60
// again.
int StampedLevelPixels(long number) {
    return kStampFirstPixels + kStampStepPixels * static_cast<int>(number % kStampLevels);
}

void Instrument::FinishCapture(double now) {
    const double dt = CaptureInterval();
    const std::uint64_t grid = CaptureGrid();
    std::vector<std::uint8_t> samples;
    samples.reserve(2 * kBlockPairs);
    std::uint8_t stamp = 0;
    if (m_config.stampBlocks) {
        const int gain = m_settings.channel[1].gainCode;
        const double counts = StampedLevelPixels(m_captureBlocks) / static_cast<double>(PixelsPerCount(gain));
        const int range = RangeIndex(gain);
        // Lower on the screen means a smaller raw value, hence the subtraction: block 3 is 90
        // pixels down, or 45 counts at 2 pixels per count. The clamp below keeps the narrowing to
        // a byte from wrapping round.
        const long raw = CentreLevel(m_firmwareCode) + (range >= 0 ? m_config.source[1].zeroOffset[range] : 0) -
                         std::lround(counts);
        stamp = static_cast<std::uint8_t>(std::clamp(raw, 0L, 255L));
        Note("note", "block " + std::to_string(m_captureBlocks), now);
    }
    ++m_captureBlocks;
    for (int i = 0; i < kBlockPairs; ++i) {
        std::uint8_t a, b;
        RawPair(static_cast<double>(m_captureStart + i) * dt, grid, a, b);
        samples.push_back(a);
        samples.push_back(m_config.stampBlocks ? stamp : b);
    }
    // Back to Idle so that the RunQueue at the end of Advance can take up commands kept during the
    // capture.
    m_activity = Activity::Idle;
    AnswerBlock(std::move(samples), static_cast<double>(m_captureStart + kBlockPairs) * dt, dt,
                grid);
}

// The next sample strictly after `now`, so a roll delivers nothing taken before the reset.
void Instrument::ResetRoll(double now) {
    const double dt = CaptureInterval();
    m_rollNext = static_cast<std::int64_t>(std::floor(now / dt)) + 1;
}

void Instrument::AnswerScan(double now) {
    const double dt = CaptureInterval();
    const std::uint64_t grid = CaptureGrid();
    // The range from m_rollNext to here includes both ends. With m_rollNext at 10 and this at
    // 2000, 1991 pairs are pending, so the start moves to 978 and 1023 remain.
    const std::int64_t last = static_cast<std::int64_t>(std::floor(now / dt));
    // The instrument holds at most one block of pairs; a caller that stays
    // away longer loses the oldest.
    if (last - m_rollNext + 1 > kRollPairsMax) m_rollNext = last - kRollPairsMax + 1;
    std::vector<std::uint8_t> samples;
    for (std::int64_t n = m_rollNext; n <= last; ++n) {
        std::uint8_t a, b;
        RawPair(static_cast<double>(n) * dt, grid, a, b);
        samples.push_back(a);
        samples.push_back(b);
    }
    const std::size_t measured = samples.size() / 2;
    // Does not move back, so no pair is delivered twice. A second scan within the same interval
    // measures nothing and answers with the filler pair alone.
    m_rollNext = std::max(m_rollNext, last + 1);
    // The program leaves the block's last pair unused, so one filler pair
    // follows the measured ones: a copy of the last, or the zero level.
    std::uint8_t f1, f2;
    if (measured > 0) {
        f1 = samples[samples.size() - 2];
        f2 = samples[samples.size() - 1];
    } else {
        f1 = RawFromVolts(0.0, kGainGround, CentreLevel(m_firmwareCode),
                          m_config.source[0].zeroOffset[5]);
        f2 = RawFromVolts(0.0, kGainGround, CentreLevel(m_firmwareCode),
                          m_config.source[1].zeroOffset[5]);
    }
    samples.push_back(f1);
    samples.push_back(f2);
    Note("note", "roll pairs " + std::to_string(measured), now);
    AnswerBlock(std::move(samples), static_cast<double>(last + 1) * dt, dt, grid);
}

// A time code without a stream period is refused in text. A successful start sends no reply: the
// first bytes the caller gets are sample pairs.
void Instrument::StartStream(double now) {
    const int micros = StreamMicrosPerPair(m_settings.timeCode);
    if (micros == 0) {
        AnswerText("ERR MODE");
        Note("note", "stream refused at time code " + std::to_string(m_settings.timeCode), now);
        return;
    }
    m_streamPeriod = micros * 1e-6;
    m_streamNext = static_cast<std::int64_t>(std::floor(now / m_streamPeriod)) + 1;
    m_activity = Activity::Streaming;
    m_lastAdvance = now;
    Note("note", "stream started", now);
}

void Instrument::RunStream(double now) {
    const std::uint64_t grid = kStreamGrid + static_cast<std::uint64_t>(m_settings.timeCode);
    // Catches up on all pairs due by `now`. Times are the index times the period, not a running
    // sum, so rounding errors do not build up over a long stream. The bytes go out bare, without
    // the framing of a block.
    while (static_cast<double>(m_streamNext) * m_streamPeriod <= now) {
        std::uint8_t a, b;
        RawPair(static_cast<double>(m_streamNext) * m_streamPeriod, grid, a, b);
        // Taken on the capture scale like every sample, sent on the stream's.
        m_out.push_back(StreamByteFromCapture(a));
        m_out.push_back(StreamByteFromCapture(b));
        ++m_streamNext;
    }
}

// The steps follow the order of the states, so one late call can find a trigger, finish its
// capture and start the next queued command. After a cut nothing more is produced.
void Instrument::Advance(double now) {
    if (m_cut) return;
    if (m_activity == Activity::Waiting) ScanForTrigger(now);
    if (m_activity == Activity::Capturing && now >= m_captureReady) FinishCapture(now);
    if (m_activity == Activity::Streaming) RunStream(now);
    m_lastAdvance = now;
    RunQueue(now);
}

double Instrument::NextWake() const {
    switch (m_activity) {
    case Activity::Idle: return kNever;
    case Activity::Capturing: return m_captureReady;
    // Waiting has no known end, so it polls, but wakes sooner for a time-out or a held trigger.
    case Activity::Waiting: return std::min({m_lastAdvance + kWaitPoll, m_waitDeadline, m_heldTriggerAt});
    case Activity::Streaming:
        // The later of the two times, so a wake-up finds a pair due and fast streams go out in
        // batches: at 250 microseconds per pair, about 8 pairs each.
        return std::max(static_cast<double>(m_streamNext) * m_streamPeriod,
                        m_lastAdvance + kStreamPoll);
    }
    return kNever;
}

// Clears leftovers of the previous connection first; the roll then begins at the opening, not with
// pairs from while the line was closed.
void Instrument::LineOpened(double now) {
    LineClosed();
    ResetRoll(now);
}

// The cut and stall flags and the fault counters are left alone, so a stalled instrument stays
// stalled when the line is opened again.
void Instrument::LineClosed() {
    m_parser.Reset();
    m_queue.clear();
    m_out.clear();
    m_activity = Activity::Idle;
}

}  // namespace qv::sim
