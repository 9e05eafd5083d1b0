// quarvix-sim-log: a stream-mode log as a recording through the simulator
// would write it, made without waiting for the recording's real time. The
// simulated instrument runs on a made-up clock and is told what the program
// tells it (the settings frame of the panel, then "REC"); every byte it
// streams goes through the program's stream byte rule into the program's log
// writer, after the header the program writes. An hour-long log for the
// analyser's tests and benchmarks takes a few seconds this way.
//
//   quarvix-sim-log OUT.log [--seconds=N] [--time-base=12..16]
//                   [--ch1=WAVE:HZ:VOLTS] [--ch2=WAVE:HZ:VOLTS]
//                   [--ch1-volts=0..5] [--ch2-volts=0..5]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/SimInstrument.h"
#include "device/Protocol.h"
#include "recording/LogFormat.h"
#include "recording/LogWriter.h"
#include "settings/SettingsRecord.h"

namespace {

// Turns the command line into one set of options, then drives a simulated instrument and a log
// writer from it in a single pass. The same volts and time base indices go both into the settings
// frame sent to the instrument and into the log header, so the header describes the bytes that
// follow. Time is just a number handed to each instrument call and moved forward by hand. Order
// matters: the line opens, settings go in, the start command follows, and replies are drained
// before the header and the stream bytes are written.
struct Options {
    std::string out;
    double seconds = 3600;
    int timeBase = 12;  // "2,5 ms/div"
    int volts[2] = {1, 1};  // "2 V/div"
    qv::sim::SourceConfig source[2];
};

// Splits at the first two colons: in "NAME:50:3.0" they sit at 4 and 7, so the frequency must end
// exactly at index 7 and the amplitude at the end of the string. Fields are written as they are
// parsed, so src may be partly changed when this returns false.
bool ParseSource(const char* text, qv::sim::SourceConfig& src) {
    const std::string s = text;
    const std::size_t a = s.find(':');
    const std::size_t b = a == std::string::npos ? a : s.find(':', a + 1);
    if (b == std::string::npos) return false;
    if (!qv::sim::WaveformFromName(s.substr(0, a), src.wave)) return false;
    char* end = nullptr;
    src.frequency = std::strtod(s.c_str() + a + 1, &end);
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (end != s.c_str() + b || !(src.frequency > 0)) return false;
    src.amplitude = std::strtod(s.c_str() + b + 1, &end);
    return *end == '\0' && src.amplitude >= 0;
}

// Accepts whole decimal numbers from lo to hi, both included, and leaves out untouched on failure.
// Empty text needs its own test because strtol then stops at the terminator, just as it does after
// a good number.
bool ParseInt(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// Sets the source defaults first, then lets options override them; a repeated option takes the
// last value. The noise set for the first source stays when --ch1 replaces its wave, frequency and
// amplitude.
bool Parse(int argc, char** argv, Options& o) {
    o.source[0].wave = qv::sim::Waveform::Sine;
    o.source[0].frequency = 50;
    o.source[0].amplitude = 3.0;
    o.source[0].noise = 0.05;
    o.source[1].wave = qv::sim::Waveform::Square;
    o.source[1].frequency = 10;
    o.source[1].amplitude = 2.0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Returns the text after the prefix, or null when the argument does not start with it. The
        // "=" in each name keeps "--ch1=" from matching "--ch1-volts=".
        auto value = [&](const char* name) -> const char* {
            const std::size_t n = std::strlen(name);
            return std::strncmp(a, name, n) == 0 ? a + n : nullptr;
        };
        if (const char* v = value("--seconds=")) {
            o.seconds = std::strtod(v, nullptr);
            if (!(o.seconds > 0 && o.seconds <= 24 * 3600)) return false;
        } else if (const char* v = value("--time-base=")) {
            if (!ParseInt(v, 12, 16, o.timeBase)) return false;
        } else if (const char* v = value("--ch1-volts=")) {
            if (!ParseInt(v, 0, 5, o.volts[0])) return false;
        } else if (const char* v = value("--ch2-volts=")) {
            if (!ParseInt(v, 0, 5, o.volts[1])) return false;
        } else if (const char* v = value("--ch1=")) {
            if (!ParseSource(v, o.source[0])) return false;
        } else if (const char* v = value("--ch2=")) {
            if (!ParseSource(v, o.source[1])) return false;
        } else if (a[0] != '-' && o.out.empty()) {
            o.out = a;
        } else {
            return false;
        }
    }
    return !o.out.empty();
}

void Send(qv::sim::Instrument& instrument, const std::string& text, double now) {
    instrument.Receive(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), now);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fputs("Usage: quarvix-sim-log OUT.log [--seconds=N] [--time-base=12..16] "
                   "[--ch1=WAVE:HZ:VOLTS] [--ch2=WAVE:HZ:VOLTS] [--ch1-volts=0..5] [--ch2-volts=0..5]\n",
                   stderr);
        return 2;
    }
    qv::sim::InstrumentConfig config;
    config.source[0] = o.source[0];
    config.source[1] = o.source[1];
    qv::sim::Instrument instrument(config);

    // What the program sends before a stream recording.
    qv::SettingsFrameInput frame;
    // The volts array has two entries, so kChannelCount must not exceed two.
    for (int c = 0; c < qv::kChannelCount; ++c) frame.channels[c].voltsIndex = o.volts[c];
    frame.timeBaseIndex = o.timeBase;
    double now = 0.01;
    instrument.LineOpened(now);
    Send(instrument, qv::SettingsCommandText(qv::ComputeSettingsFrame(frame)), now);
    instrument.Advance(now += 0.01);
    instrument.TakeOutput();  // the settings reply
    Send(instrument, qv::kStreamStartCommand, now);
    instrument.Advance(now);
    if (!instrument.Streaming()) {
        std::fputs("quarvix-sim-log: the simulator did not start streaming\n", stderr);
        return 1;
    }
    // Drops any output from before the start time, so that only bytes taken in the loop follow the
    // header.
    instrument.TakeOutput();

    qv::SettingsRecord record;
    record.ch1Volts = o.volts[0];
    record.ch2Volts = o.volts[1];
    record.timeBase = o.timeBase;
    qv::LogHeader header;
    header.settings = qv::EncodeSettingsRecord(record);
    // The limit leaves the last byte of the field unwritten.
    std::strncpy(header.idText, "QV20417", sizeof header.idText - 1);
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);

    qv::LogWriter log;
    if (!log.Create(o.out) || !log.Write(image.data(), image.size())) {
        std::fprintf(stderr, "quarvix-sim-log: cannot write %s\n", o.out.c_str());
        return 1;
    }
    const double start = now;
    const double end = start + o.seconds;
    std::vector<std::uint8_t> bytes;
    while (now < end) {
        // Steps of one second keep each batch small however long the log is, and the minimum makes
        // the last step land on the end. With 2.5 seconds from 0.02, the clock goes to 1.02, 2.02
        // and 2.52.
        now = std::min(now + 1.0, end);
        instrument.Advance(now);
        bytes = instrument.TakeOutput();
        for (std::uint8_t& b : bytes) b = qv::ScaleStreamByte(b);
        if (!log.Write(bytes.data(), bytes.size())) break;
    }
    if (!log.Close()) {
        std::fprintf(stderr, "quarvix-sim-log: cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
