#pragma once
// The time bases of the front panel: the one table of everything the program
// knows about each of them. Every rule that depends on the time base reads
// its entry here; nothing else names a time-base index.
#include <cstdint>

namespace qv {

struct TimeBase {
    const char* label;          // the front panel's name, "250 ns/div" ... (also in exports)
    double value;               // time per division in units of 10 ns
    unsigned char timeCode;     // what the settings frame asks the instrument for
    // The four fastest time bases are captured at the "5 us/div" rate and
    // shown as a trace the program makes with this many points per sample;
    // 1 everywhere else (shown as captured).
    int stretch;
    int livePixels;             // horizontal pixels per sample of the live screen
    int logPixels;              // the same for a log, recorded or played back
    double pairSeconds;         // seconds between the sample pairs the instrument sends
    std::int32_t recordStep;    // microseconds per recorded sample pair; 0: cannot record
    bool roll;                  // the live screen scrolls sample by sample
    int rollLimit;              // pairs across the scrolling screen: its last position before it wraps
    bool scan;                  // read with "SCN" (live and while recording), not captured
};

constexpr int kTimeBaseIndexCount = 19;       // "250 ns/div" .. "250 ms/div"
constexpr int kDefaultTimeBase = 9;           // "250 us/div", the panel's start and the record's default
constexpr int kZeroCalibrationTimeBase = 11;  // "1 ms/div", where the zero levels are measured

bool IsTimeBaseIndex(int index);
// The entry of a time-base index; any other index (a choice without a
// selection) gives the entry of no selection: no label, the value of
// "2,5 ms/div", two pixels a sample, nothing recordable, no roll, no stretch.
const TimeBase& TimeBaseAt(int index);
// The entry nearest to an index: what the instrument is asked for whatever
// the index holds.
const TimeBase& NearestTimeBase(int index);

}  // namespace qv
