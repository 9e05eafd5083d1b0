/*
 * Turns the command line into a SimOptions and supplies the help and version texts. ParseOptions
 * hands getopt_long a table built on each call, then a switch on the returned id checks the value
 * with the small parsers below and writes it straight into the caller's structure, mostly into the
 * instrument settings and their faults. Parsing stops at the first bad value or the first request
 * for help or version, so settings taken before that point stay in the structure. Nothing is
 * printed here: the outcome goes back as an enum and the complaint as a string.
 */
#include "SimOptions.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace qv::sim {

namespace {

// Ids start at 1000 so that they cannot collide with the character codes getopt_long returns for
// short options and for '?'. ParseOptions also relies on kFirmware being the lowest id, since it
// tells long options from short ones by that comparison.
enum OptionId {
    kFirmware = 1000, kSerial, kBtAddress, kSeed, kLink, kRecord, kLinger, kVerbose,
    kSilent, kNoProduct, kCutAfter, kCutAt, kStallAt, kTruncateBlock, kLongLength, kLongReply,
    kGarbage, kFaultLimit, kHelp, kVersion, kComeBack, kLateSingle, kStampBlocks,
    // Per channel: base + 10 * channel index.
    kChWave = 2000, kChFreq, kChAmp, kChOffset, kChNoise, kChProbeCal, kChZero,
};

// Accepts the text only if strtod consumes all of it, so "5V" fails at the V. `out` is written on
// success alone, which lets callers keep their old value after a failure.
bool ParseDouble(const char* s, double& out) {
    // An empty string must be refused here: strtod would return 0 with `end` already at the
    // terminator, and the checks below would take that for a valid zero.
    if (!s || !*s) return false;
    char* end = nullptr;
    // strtod reports a range error only through errno and never clears it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const double v = std::strtod(s, &end);
    // The finite check is needed because strtod also reads "inf" and "nan". A NaN would slip
    // through callers' tests such as d < 0.0 || d > 1e8, as both comparisons are false for it.
    if (*end || errno || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Both bounds are inclusive, and `out` is untouched on failure. The base is fixed at 10, so "010"
// is ten and "0x10" is refused at the x.
bool ParseLong(const char* s, long& out, long lo, long hi) {
    if (!s || !*s) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Reads six comma-separated counts, for example "1,1,2,2,3,4". An empty item, as in "1,,2", fails
// in ParseLong.
bool ParseZeroList(const char* s, int (&out)[6]) {
    std::stringstream ss(s ? s : "");
    std::string item;
    // Items are gathered here first, so that a list that turns out bad at its fifth item does not
    // leave `out` half replaced.
    int values[6];
    int n = 0;
    while (std::getline(ss, item, ',')) {
        long v;
        // The count is tested before the store, so a seventh item is refused rather than written
        // past the end of the array.
        if (n >= 6 || !ParseLong(item.c_str(), v, -100, 100)) return false;
        values[n++] = static_cast<int>(v);
    }
    if (n != 6) return false;
    for (int i = 0; i < 6; ++i) out[i] = values[i];
    return true;
}

// "CMD" or "CMD:K": a command and its K-th arrival.
bool ParseCommandArrival(const char* s, std::optional<CommandKind>& kind, int& nth) {
    std::string text(s ? s : "");
    // The arrival count when no colon is given: "CAP" means the same as "CAP:1".
    long count = 1;
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        // The number is read before the text is shortened, because the pointer passed here looks
        // into the same string. For "SET:2" the colon is at index 3, the count becomes 2 and the
        // erase leaves "SET". "SET:" fails, since nothing follows the colon.
        if (!ParseLong(text.c_str() + colon + 1, count, 1, 1000000)) return false;
        text.erase(colon);
    }
    // Both outputs are set only after the count and the name have passed, so a failure never
    // leaves a new kind paired with an old count.
    const auto found = CommandFromName(text);
    if (!found) return false;
    kind = *found;
    nth = static_cast<int>(count);
    return true;
}

}  // namespace

// Only the instrument part is filled in here; the remaining fields keep the initialisers of
// SimOptions, such as a linger of 10 seconds. ParseOptions does not reset its output, so this is
// what it should be given to start from.
SimOptions DefaultOptions() {
    SimOptions o;
    o.instrument = DefaultInstrumentConfig();
    return o;
}

// Options are applied in the order they are met, so a repeated one overwrites the earlier value,
// and the order also decides the outcome: "--help --seed=x" gives Help, while "--seed=x --help"
// gives Error. getopt_long may reorder the pointers in argv as it goes.
OptionsOutcome ParseOptions(int argc, char** argv, SimOptions& out, std::string& error) {
    // A vector, because the channel options are appended below. The null third member of each
    // entry makes getopt_long return the id itself instead of storing it through a pointer.
    std::vector<option> opts = {
        {"firmware", required_argument, nullptr, kFirmware},
        {"serial", required_argument, nullptr, kSerial},
        {"bt-address", required_argument, nullptr, kBtAddress},
        {"seed", required_argument, nullptr, kSeed},
        {"link", required_argument, nullptr, kLink},
        {"record", required_argument, nullptr, kRecord},
        {"linger", required_argument, nullptr, kLinger},
        {"verbose", no_argument, nullptr, kVerbose},
        {"silent", no_argument, nullptr, kSilent},
        {"no-product", no_argument, nullptr, kNoProduct},
        {"cut-after", required_argument, nullptr, kCutAfter},
        {"cut-at", required_argument, nullptr, kCutAt},
        {"stall-at", required_argument, nullptr, kStallAt},
        {"truncate-block", required_argument, nullptr, kTruncateBlock},
        {"long-length", required_argument, nullptr, kLongLength},
        {"long-reply", required_argument, nullptr, kLongReply},
        {"garbage", required_argument, nullptr, kGarbage},
        {"fault-limit", required_argument, nullptr, kFaultLimit},
        {"come-back", required_argument, nullptr, kComeBack},
        {"late-single", required_argument, nullptr, kLateSingle},
        {"stamp-blocks", no_argument, nullptr, kStampBlocks},
        {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},
    };
    // A name's position in its row is its meaning: it becomes the last digit of the id and selects
    // the case in the inner switch at the end of the loop. Both rows must keep the same order, and
    // a new name needs a matching case there.
    static const char* const kChannelNames[2][8] = {
        {"ch1", "ch1-freq", "ch1-amp", "ch1-offset", "ch1-noise", "ch1-probe-cal", "ch1-zero", "ch1-phase"},
        {"ch2", "ch2-freq", "ch2-amp", "ch2-offset", "ch2-noise", "ch2-probe-cal", "ch2-zero", "ch2-phase"},
    };
    // Each id is 2000 + position + 10 * channel. "ch2-amp" is position 2 of channel index 1, so it
    // gets 2012, which the default case below takes apart again. Position 5, the probe on the
    // calibrator, is the one that takes no value.
    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 8; ++k)
            opts.push_back({kChannelNames[ch][k], k == 5 ? no_argument : required_argument,
                            nullptr, kChWave + k + 10 * ch});
    // getopt_long has no length argument and finds the end of the table by this all-zero entry, so
    // it must stay last.
    opts.push_back({nullptr, 0, nullptr, 0});

    optind = 0;  // a full restart of glibc's scanner, so that parsing can repeat
    // Stops getopt_long from printing its own messages; the caller gets the text through `error`
    // instead.
    opterr = 0;
    Faults& f = out.instrument.faults;
    for (;;) {
        int index = 0;
        // `index` is filled in only for long options. A unique abbreviation is accepted too, so
        // "--firm=2.00" works, while "--ver" is refused because it fits both "verbose" and
        // "version". An exact name such as "--ch1" wins over the longer ones that begin with it.
        const int id = getopt_long(argc, argv, "hV", opts.data(), &index);
        if (id == -1) break;
        const char* arg = optarg;
        long n = 0;
        double d = 0.0;
        // The option as it should appear in messages. A recognised long option takes its full name
        // from the table, even if it was abbreviated; otherwise the argument just passed is used,
        // which for "--bogus" is that very text.
        const std::string name =
            id >= kFirmware ? std::string("--") + opts[static_cast<std::size_t>(index)].name
                            : (optind > 0 && optind <= argc ? argv[optind - 1] : "");
        // Sets the message and yields Error, so that a case can refuse its value and leave the
        // function in one return statement.
        auto bad = [&](const char* what) {
            error = "invalid value for " + name + ": " + what;
            return OptionsOutcome::Error;
        };
        switch (id) {
        case 'h':
        case kHelp: return OptionsOutcome::Help;
        case 'V':
        case kVersion: return OptionsOutcome::Version;
        // The code is needed only to learn whether the version is known; what is stored is the
        // text as given.
        case kFirmware: {
            int code;
            if (!FirmwareCode(arg, code)) return bad("one of 1.00 1.01 1.10 1.20 2.00 2.01 2.10");
            out.instrument.firmware = arg;
            break;
        }
        case kSerial: out.instrument.serial = arg; break;
        case kBtAddress: out.instrument.btAddress = arg; break;
        case kSeed:
            // The lower bound keeps a negative number from becoming a huge unsigned seed in the
            // cast below.
            if (!ParseLong(arg, n, 0, 0x7FFFFFFFL)) return bad("a number");
            out.instrument.seed = static_cast<std::uint64_t>(n);
            break;
        case kLink: out.linkPath = arg; break;
        case kRecord: out.recordPath = arg; break;
        case kLinger:
            // Waiting for ever is stored as a negative number, which is why a typed negative is
            // refused: "-5" would otherwise silently mean "forever".
            if (std::string(arg) == "forever") out.linger = -1.0;
            else if (ParseDouble(arg, d) && d >= 0.0) out.linger = d;
            else return bad("seconds or \"forever\"");
            break;
        case kComeBack:
            // A negative value stands for never coming back, so it cannot be typed; leaving the
            // option out keeps that default. Zero is valid and brings the terminal back without a
            // pause.
            if (ParseDouble(arg, d) && d >= 0.0) out.comeBack = d;
            else return bad("seconds");
            break;
        case kLateSingle:
            if (ParseDouble(arg, d) && d >= 0.0 && d <= 3600.0) out.instrument.lateSingle = d;
            else return bad("seconds, 0..3600");
            break;
        case kStampBlocks: out.instrument.stampBlocks = true; break;
        case kVerbose: out.verbose = true; break;
        case kSilent: f.silent = true; break;
        case kNoProduct: f.noProduct = true; break;
        case kCutAfter:
            // Zero is a real setting, not "off": the runner treats any count from 0 up as active,
            // so with 0 it asks for the cut on its first write pass once the line is open, before
            // sending a byte.
            if (!ParseLong(arg, n, 0, 1L << 40)) return bad("a byte count");
            f.cutAfterBytes = n;
            break;
        case kCutAt:
            if (!ParseCommandArrival(arg, f.cutAt, f.cutAtCount)) return bad("a command such as CAP or SET:2");
            break;
        case kStallAt:
            if (!ParseCommandArrival(arg, f.stallAt, f.stallAtCount)) return bad("a command such as CAP or SET:2");
            break;
        // The upper bounds in this and the following numeric cases all fit an int, so the casts
        // from long keep the value. Raising one beyond that range would need a wider field as
        // well.
        case kTruncateBlock:
            if (!ParseLong(arg, n, 0, 65537)) return bad("a byte count");
            f.truncateBlock = static_cast<int>(n);
            break;
        case kLongLength:
            if (!ParseLong(arg, n, 2049, 65535)) return bad("2049..65535");
            f.longLength = static_cast<int>(n);
            break;
        case kLongReply:
            if (!ParseLong(arg, n, 1, 1000000)) return bad("a character count");
            f.longReply = static_cast<int>(n);
            break;
        case kGarbage:
            if (!ParseLong(arg, n, 1, 100000)) return bad("a byte count");
            f.garbage = static_cast<int>(n);
            break;
        case kFaultLimit:
            if (!ParseLong(arg, n, 0, 1000000000L)) return bad("a count");
            f.limit = static_cast<int>(n);
            break;
        // Returned both for a name not in the table and for an option whose value is missing,
        // hence the double wording.
        case '?':
            error = "unknown option or missing value: " + name;
            return OptionsOutcome::Error;
        default: {
            // Only 2000 to 2019 belong to the two channels. The check guards the array index
            // below, so a third channel would have to widen it along with the table of names.
            if (id < kChWave || id >= kChWave + 20) {
                error = "unknown option: " + name;
                return OptionsOutcome::Error;
            }
            // Undoes the sum made when the table was built: 2012 gives 12 / 10 = 1 for the channel
            // and 12 % 10 = 2 for the setting, the amplitude of CH2.
            const int ch = (id - kChWave) / 10;
            SourceConfig& s = out.instrument.source[ch];
            switch ((id - kChWave) % 10) {
            case 0:
                if (!WaveformFromName(arg, s.wave))
                    return bad("sine, square, triangle, dc, noise or off");
                break;
            case 1:
                if (!ParseDouble(arg, d) || d < 0.0 || d > 1e8) return bad("hertz, 0..1e8");
                s.frequency = d;
                break;
            case 2:
                if (!ParseDouble(arg, d) || d < 0.0 || d > 1000.0) return bad("volts, 0..1000");
                s.amplitude = d;
                break;
            case 3:
                // An offset may lie on either side of zero, so its magnitude is limited, unlike
                // amplitude and noise, which start at 0.
                if (!ParseDouble(arg, d) || std::fabs(d) > 1000.0) return bad("volts");
                s.offset = d;
                break;
            case 4:
                if (!ParseDouble(arg, d) || d < 0.0 || d > 1000.0) return bad("volts");
                s.noise = d;
                break;
            // Takes no value, so `arg` is null here and must not be read.
            case 5: s.probeOnCalibrator = true; break;
            case 6:
                // The list is copied only when all six counts are good, so a refused one leaves
                // the channel's offsets as they were.
                if (!ParseZeroList(arg, s.zeroOffset))
                    return bad("six counts -100..100, comma-separated");
                break;
            case 7:
                if (!ParseDouble(arg, d) || std::fabs(d) > 360.0) return bad("degrees, -360..360");
                s.phase = d;
                break;
            }
        }
        }
    }
    // getopt_long normally moves words that are not options to the end, so "foo --verbose" has
    // --verbose applied first and foo refused here. Only the first such word is named.
    if (optind < argc) {
        error = std::string("unexpected argument: ") + argv[optind];
        return OptionsOutcome::Error;
    }
    return OptionsOutcome::Run;
}

// Ends with its own newline, as the help text does, so it can be printed as it stands.
std::string VersionText() { return "quarvix-sim 1.0.0\n"; }

// A raw string, so quotes need no escapes, but a closing parenthesis directly followed by a double
// quote would end it early. The defaults and limits quoted in it are typed by hand: a change to a
// bound in ParseOptions or to an initialiser in SimOptions, such as the 10 seconds of linger, has
// to be repeated here.
std::string HelpText() {
    return R"(Usage: quarvix-sim [OPTION]...
Emulate a Quarvix pocket oscilloscope behind a pseudo-terminal.

quarvix-sim opens a pseudo-terminal, prints the path of its terminal side
(for example /dev/pts/3) on the first line of standard output, and answers
there as the instrument answers on its serial line: "WHO", "SER", "BTA", the
"SET" settings frame, "CAP", "SIN", "SCN", "REC", "#SP" and "@@@". Everything
it sends is paced as a 115200-baud 8N1 line carries it (11 520 bytes/s).

Line:
      --link=PATH          also make PATH a symbolic link to the terminal
                           (an existing link there is replaced; it is removed
                           at exit)
      --linger=SECONDS     after the program closes the line, wait this long
                           for it to open the line again, then exit (default
                           10; 0 exits at the first close; "forever" never
                           exits on a close)
      --record=FILE        write every byte received and sent, with times,
                           to FILE (see TRAFFIC RECORD)
      --verbose            report commands and events on standard error

Instrument:
      --firmware=VERSION   1.00, 1.01, 1.10, 1.20, 2.00, 2.01 or 2.10
                           (default 2.01); 1.01 and older centre samples on
                           64, later ones on 112; 2.00 and older honour the
                           "SIN" time-out byte, later ones wait for a trigger
                           or "@@@"
      --serial=TEXT        "SER" answer (default QV20417)
      --bt-address=TEXT    "BTA" answer (default 98D3-31-F5A2B4)

Signals (N is 1 or 2):
      --chN=WAVE           sine, square, triangle, dc, noise or off
                           (defaults: CH1 sine, CH2 triangle)
      --chN-freq=HZ        frequency (defaults 1000 and 250)
      --chN-amp=VOLTS      peak amplitude; for noise its deviation
                           (defaults 1 and 1.5)
      --chN-offset=VOLTS   DC offset added to the wave; the level of "dc"
      --chN-phase=DEGREES  the periodic wave leads by this much (default 0;
                           90 makes a sine a cosine)
                           (default 0)
      --chN-noise=VOLTS    deviation of Gaussian noise added on top (default 0)
      --chN-probe-cal      the probe is on the calibrator output: a 0..2 V
                           square at 1 kHz or 10 kHz while the calibrator is
                           on, 0 V while it is off
      --chN-zero=Z0,...,Z5 zero offset in raw counts per range 5 V, 2 V, 1 V,
                           500 mV, 200 mV, 100 mV ("GND" shows the last);
                           defaults CH1 1,1,2,2,3,4 and CH2 -1,-1,-1,-2,-2,-3
      --seed=N             seed of the noise and the garbage bytes (default 1)
      --stamp-blocks       capture blocks carry their number k (from 0) on
                           CH2: a flat line 60 + 10 * (k mod 8) screen pixels
                           below CH2's zero; the traffic record notes
                           "block k" as each is made, for measuring which
                           block is on screen

Faults, for tests:
      --silent             answer nothing at all
      --no-product         answer "WHO" without the product name
      --cut-after=N        close the terminal after N bytes sent, then exit
      --cut-at=CMD[:K]     close the terminal when command CMD (WHO, SER, BTA,
                           SET, CAP, SIN, SCN, REC, #SP or @@@) arrives for
                           the K-th time (default 1), unanswered; then exit
      --stall-at=CMD[:K]   from the K-th arrival of command CMD on (default
                           1), answer nothing more, the terminal open: an
                           instrument that has hung
      --come-back=SECONDS  after a cut, open the terminal again under the
                           same name SECONDS later, as a freshly powered
                           instrument (the cut faults armed again), instead
                           of exiting
      --truncate-block=N   send only the first N bytes of every block (length
                           bytes included), then nothing more of it
      --long-length=L      announce L sample bytes (2049..65535) in every
                           block, and send them all
      --long-reply=N       pad every text answer to N characters before its
                           CR LF
      --garbage=N          send N random bytes after every answer
      --fault-limit=K      the four faults above act on the first K answers
                           only (default: on all)
      --late-single=SECONDS
                           firmware 2.00 and older: a command that arrives
                           while a single capture waits for its trigger
                           does not end the wait; it is held with any after
                           it, the capture triggers SECONDS after the first
                           of them (or the wait times out first), its block
                           is sent, and only then are they answered in order

  -h, --help               show this text and exit
  -V, --version            show the version and exit

Behaviour:
  Samples come from the signals of both channels at the sample rate of the
  time code of the last settings frame (10 samples per division up to
  10 us/div, 25 above), converted as the instrument does: 50 screen pixels
  per division around the centre level, plus the range's zero offset,
  clipped to 0..255. AC coupling removes the DC part; "GND" gives the centre
  plus the zero offset.
  "CAP" answers 511 sample pairs with the trigger point at pair 25 when the
  trigger source crosses the level in the chosen direction within one
  capture's length, else untriggered; "Line" runs free. The answer comes
  when the last sample of the block has been taken.
  "SCN" answers the pairs gathered since the previous "SCN" (4 ms per pair
  at time code 17, 10 ms at 18; at most 1023, the oldest are lost), then
  one filler pair that the program does not use. A settings frame restarts
  the gathering.
  "REC" streams pairs at 250, 500, 400, 1000 or 2000 us per pair (time codes
  12 to 16) until "#SP"; other commands are ignored while it streams. At
  other time codes it answers "ERR MODE". The stream is on a scale 10/9 of
  the samples' above: a sample c is sent as c + floor(c / 9), capped at 255
  (c above 230 is beyond the stream's range), which the program brings back
  to c with v - floor(v / 10).
  A settings frame with a bad checksum answers "ERR CHECKSUM", a malformed
  one "ERR FRAME"; neither changes anything. Unknown commands answer
  "ERR COMMAND".
  The program may close the line and open it again: whatever was under way
  (a half-sent answer, a wait, a stream) is dropped and the settings stay.
  The simulator exits with status 0 on SIGTERM, SIGINT or SIGHUP, when the
  program has closed the line for longer than --linger, and after a cut;
  with status 2 on bad options or when the terminal cannot be set up.

TRAFFIC RECORD
  One entry per line: seconds since start, a tag and its text.
    rx HEX      bytes read from the program
    tx HEX      bytes sent to the program, exactly as sent (a stream too)
    cmd TEXT    a command understood ("SIN 0A": the time-out byte in hex)
    note TEXT   what the instrument did ("capture triggered", "roll pairs 25")
    line TEXT   "start PATH", "opened", "closed", "cut", "exit"
)";
}

}  // namespace qv::sim
