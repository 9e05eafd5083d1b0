#pragma once
// What the measurement cursors read: X1 and X2 as times from the trigger
// point (from the screen's left edge where a view has none: the roll
// display, a log, the free-running Line trigger), Y1 and Y2 as levels of
// the cursor channel from its zero line, where a cursor tracking the trace
// stands, and where the cursors go when V/div or the time base changes so
// they keep their place in volts and seconds.
//
// A capture block's trigger point is its 25th sample pair after the first:
// element 26 of the block (element 0 carries the length), 24 pairs after
// the first element the screen shows.
#include <optional>
#include <string>

#include "screen/ScreenSnapshot.h"

namespace qv {

constexpr int kTriggerPairsAfterFirstShown = 24;

// Screen columns to seconds for what a snapshot shows.
struct TimeAxis {
    double secondsPerUnit = 0;
    // The column of time zero (the trigger point; it may lie off the screen).
    double zeroColumn = 10;
    bool fromTrigger = false;
    bool operator==(const TimeAxis& o) const {
        return secondsPerUnit == o.secondsPerUnit && zeroColumn == o.zeroColumn && fromTrigger == o.fromTrigger;
    }
    bool operator!=(const TimeAxis& o) const { return !(*this == o); }
};
TimeAxis TimeAxisOf(const ScreenSnapshot& snap);

double CursorSeconds(int column, const TimeAxis& axis);
// The column of a time, held within the graticule (10..510).
int ColumnAtSeconds(double seconds, const TimeAxis& axis);

// Volts of a row of a channel whose zero line is at zeroY; an inverted
// channel is drawn upside down.
double CursorVolts(int row, int zeroY, bool inverted, double voltsPerDiv);
// The row of a level, held within the graticule (30..330).
int RowAtVolts(double volts, int zeroY, bool inverted, double voltsPerDiv);

// Everything the cursors' places are read against.
struct CursorScales {
    TimeAxis axis;
    double voltsPerDiv = 0;
    int zeroY = 180;
    bool inverted = false;
    bool operator==(const CursorScales& o) const {
        return axis == o.axis && voltsPerDiv == o.voltsPerDiv && zeroY == o.zeroY && inverted == o.inverted;
    }
    bool operator!=(const CursorScales& o) const { return !(*this == o); }
};
CursorScales CursorScalesOf(const ScreenSnapshot& snap);

struct CursorPlaces {
    int x1 = kStartCursorX1, x2 = kStartCursorX2, y1 = kStartCursorY1, y2 = kStartCursorY2;
    bool operator==(const CursorPlaces& o) const { return x1 == o.x1 && x2 == o.x2 && y1 == o.y1 && y2 == o.y2; }
};
// The places that read the same seconds and volts at the new scales; a
// scale that cannot be read (GND, no time) leaves its cursors as they are,
// and a pair the new scale would fold onto one place starts again at its
// first places.
CursorPlaces KeepCursorsInPlace(const CursorPlaces& places, const CursorScales& from, const CursorScales& to);

// The readouts beside each cursor: "+1.25 ms" ("1.25 ms" from the left
// edge), "-300 mV"; empty where the scale cannot be read.
std::string CursorTimeLabel(double seconds, bool fromTrigger);
std::string CursorVoltsLabel(double volts, double voltsPerDiv);

}  // namespace qv
