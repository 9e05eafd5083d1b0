#include "model/TimeBases.h"

namespace qv {
namespace {

// Seconds between captured sample pairs: the division's time spread over
// the pixels it has (50), the given pixels per sample.
constexpr double Captured(double value, int pixels) { return value * 10e-9 * pixels / 50.0; }

// The instrument's rate at time code 17, used at both roll time bases.
constexpr double kRollPairSeconds = 0.004;
// The captured rate of the four stretched time bases: "5 us/div".
constexpr double kStretchedPairSeconds = Captured(500, 5);

// "10 ms/div" records at 400 us a pair, off the pattern of its neighbours:
// recorded times and log positions depend on that value.
const TimeBase kTimeBases[kTimeBaseIndexCount] = {
    // label     value     code stretch live log pair seconds           record roll   wrap scan
    {"250 ns/div", 25,       4,   20,     5,   5,  kStretchedPairSeconds, 0,     false,   250, false},
    {"500 ns/div", 50,       4,   10,     5,   5,  kStretchedPairSeconds, 0,     false,   250, false},
    {"1 us/div",   100,      4,   5,      5,   5,  kStretchedPairSeconds, 0,     false,   250, false},
    {"2,5 us/div", 250,      4,   2,      5,   5,  kStretchedPairSeconds, 0,     false,   250, false},
    {"5 us/div",   500,      4,   1,      5,   5,  Captured(500, 5),      0,     false,   250, false},
    {"10 us/div",  1000,     5,   1,      5,   5,  Captured(1000, 5),     0,     false,   250, false},
    {"25 us/div",  2500,     6,   1,      2,   2,  Captured(2500, 2),     0,     false,   250, false},
    {"50 us/div",  5000,     7,   1,      2,   2,  Captured(5000, 2),     0,     false,   250, false},
    {"100 us/div", 10000,    8,   1,      2,   2,  Captured(10000, 2),    0,     false,   250, false},
    {"250 us/div", 25000,    9,   1,      2,   2,  Captured(25000, 2),    0,     false,   250, false},
    {"500 us/div", 50000,    10,  1,      2,   2,  Captured(50000, 2),    0,     false,   250, false},
    {"1 ms/div",   100000,   11,  1,      2,   2,  Captured(100000, 2),   0,     false,   250, false},
    {"2,5 ms/div", 250000,   12,  1,      2,   5,  Captured(250000, 2),   250,   false,   250, false},
    {"5 ms/div",   500000,   13,  1,      2,   5,  Captured(500000, 2),   500,   false,   250, false},
    {"10 ms/div",  1000000,  14,  1,      2,   2,  Captured(1000000, 2),  400,   false,   250, false},
    {"25 ms/div",  2500000,  15,  1,      2,   2,  Captured(2500000, 2),  1000,  false,   250, false},
    {"50 ms/div",  5000000,  16,  1,      2,   2,  Captured(5000000, 2),  2000,  false,   250, false},
    {"100 ms/div", 10000000, 17,  1,      2,   2,  kRollPairSeconds,      4000,  true,   250, true},
    {"250 ms/div", 25000000, 17,  1,      2,   2,  kRollPairSeconds,      4000,  true,   625, true},
};

const TimeBase kNoTimeBase = {"", 250000, 4, 1, 2, 2, Captured(250000, 2), 0, false, 250, false};

}  // namespace

bool IsTimeBaseIndex(int index) { return index >= 0 && index < kTimeBaseIndexCount; }

const TimeBase& TimeBaseAt(int index) { return IsTimeBaseIndex(index) ? kTimeBases[index] : kNoTimeBase; }

const TimeBase& NearestTimeBase(int index) {
    if (index < 0) return kTimeBases[0];
    if (index >= kTimeBaseIndexCount) return kTimeBases[kTimeBaseIndexCount - 1];
    return kTimeBases[index];
}

}  // namespace qv
