/*
 * Converts cursor columns and rows to seconds and volts and back, and words the results.
 * TimeAxisOf and CursorScalesOf reduce a snapshot to plain scales; KeepCursorsInPlace takes the
 * scales from before and after a change and sends each cursor through its physical value to its
 * new place. The graticule covers columns 10 to 510 and rows 30 to 330, with rows counted
 * downwards. A scale of zero means that there is nothing to read.
 */
#include "screen/CursorReadings.h"

#include <algorithm>
#include <cmath>

#include "model/SampleGeometry.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenWindow.h"
#include "screen/TimeZoom.h"
#include "screen/UnitText.h"

namespace qv {

namespace {

// A division across is 50 columns, as one up is 50 rows.
constexpr double kColumnsPerDivision = 50;

// Clamped before rounding, so a huge value cannot overflow the integer; NaN and infinities go to
// low.
int Clamp(double v, int low, int high) {
    if (!std::isfinite(v)) return low;
    return static_cast<int>(std::lround(std::clamp(v, static_cast<double>(low), static_cast<double>(high))));
}

// Expects magnitude without a sign; zero gets none.
std::string Signed(const std::string& magnitude, double value) {
    return (value > 0 ? "+" : value < 0 ? "-" : "") + magnitude;
}

}  // namespace

TimeAxis TimeAxisOf(const ScreenSnapshot& snap) {
    TimeAxis axis;
    const int index = snap.timeBaseSelection;
    const TimeBase& timeBase = TimeBaseAt(index);
    const bool log = snap.isRecording || snap.isPlayingBack;
    const int step = PixelsPerSample(index, log);
    // Playback is settled first and returns with the default axis, so its times count from column
    // 10 whatever the trigger source.
    if (snap.isPlayingBack) {
        // A log's pairs across the screen at its own step.
        axis.secondsPerUnit = snap.recordTimeStep * 1e-6 * ScreenPairs(index, log) / 500.0;
        return axis;
    }
    // The factor 10e-9 is 1e-8, so a table value of 100 is one microsecond per division.
    const double divisionSeconds = TimeBaseValue(index) * 10e-9;
    if (timeBase.roll) {
        axis.secondsPerUnit = divisionSeconds / kColumnsPerDivision;
        return axis;
    }
    // One element of the trace at the time base's own scale.
    const double elementSeconds = divisionSeconds * step / kColumnsPerDivision;
    int elements = NativeElements(step);
    int first = NormalWindow(step, snap.hOffset).start;
    // Zoom replaces the window only if it changes the number of elements shown; otherwise the
    // normal window and its offset stand.
    if (snap.zoom > 0 && ZoomedElements(snap.zoom, step) != elements) {
        elements = ZoomedElements(snap.zoom, step);
        first = ZoomedWindow(elements, snap.zoomOffset).first;
    }
    // The elements shown fill 500 columns, so with 250 of them a column is half an element.
    axis.secondsPerUnit = elementSeconds * elements / 500.0;
    // The free-running Line trigger takes blocks at no trigger point.
    if (snap.triggerSource >= 0 && snap.triggerSource < kChannelCount) {
        // Stretching multiplies the elements between pairs: the 24 pairs take 48 elements at a
        // stretch of 2. Values below 1 count as 1.
        const int stretch = std::max(timeBase.stretch, 1);
        const int triggerElement = kZoomFirstElement + kTriggerPairsAfterFirstShown * stretch;
        // With 250 elements shown, a trigger 24 elements after the first lies at column 10 + 48 =
        // 58. If the window starts 100 elements after the trigger, the result is -190, which is
        // kept unclamped so that times stay right.
        axis.zeroColumn = 10 + (triggerElement - first) * 500.0 / elements;
        axis.fromTrigger = true;
    }
    return axis;
}

double CursorSeconds(int column, const TimeAxis& axis) { return (column - axis.zeroColumn) * axis.secondsPerUnit; }

int ColumnAtSeconds(double seconds, const TimeAxis& axis) {
    if (!(axis.secondsPerUnit > 0)) return 10;
    return Clamp(axis.zeroColumn + seconds / axis.secondsPerUnit, 10, 510);
}

double CursorVolts(int row, int zeroY, bool inverted, double voltsPerDiv) {
    // Rows grow downwards, so with the zero line at 180, row 130 is +50 units, or -50 on an
    // inverted channel.
    const double units = inverted ? row - zeroY : zeroY - row;
    return units * voltsPerDiv / kScreenUnitsPerDivision;
}

int RowAtVolts(double volts, int zeroY, bool inverted, double voltsPerDiv) {
    // Without a usable scale the level falls back to the zero line, which is not clamped to the
    // graticule.
    if (!(voltsPerDiv > 0)) return zeroY;
    const double units = volts / voltsPerDiv * kScreenUnitsPerDivision;
    return Clamp(inverted ? zeroY + units : zeroY - units, 30, 330);
}

CursorScales CursorScalesOf(const ScreenSnapshot& snap) {
    CursorScales scales;
    scales.axis = TimeAxisOf(snap);
    const ScreenChannel& ch = snap.channels[snap.cursorChannel == 1 ? 1 : 0];
    scales.voltsPerDiv = ProbeVoltsPerDiv(ch);
    scales.zeroY = ch.zeroY;
    scales.inverted = ch.invert;
    return scales;
}

CursorPlaces KeepCursorsInPlace(const CursorPlaces& places, const CursorScales& from, const CursorScales& to) {
    CursorPlaces kept = places;
    // A pair whose times or levels all lie beyond the new screen would stand
    // on one edge, one cursor over the other with their readouts on top of
    // each other: it starts again at its first places instead.
    const CursorPlaces start;
    // For example, column 110 at 1 ms a column from column 10 is 100 ms, and moves to column 60 at
    // 2 ms a column. Both scales must be readable, or there is no time to carry over.
    if (from.axis != to.axis && from.axis.secondsPerUnit > 0 && to.axis.secondsPerUnit > 0) {
        kept.x1 = ColumnAtSeconds(CursorSeconds(places.x1, from.axis), to.axis);
        kept.x2 = ColumnAtSeconds(CursorSeconds(places.x2, from.axis), to.axis);
        // A pair that already shared a column was put there and stays together; only a pair folded
        // by the clamping is reset.
        if (kept.x1 == kept.x2 && places.x1 != places.x2) {
            kept.x1 = start.x1;
            kept.x2 = start.x2;
        }
    }
    // Only a change of V/div moves the rows. A shifted zero line or an inversion alone leaves
    // them, though both count once V/div changes.
    if (from.voltsPerDiv != to.voltsPerDiv && from.voltsPerDiv > 0 && to.voltsPerDiv > 0) {
        kept.y1 = RowAtVolts(CursorVolts(places.y1, from.zeroY, from.inverted, from.voltsPerDiv), to.zeroY,
                             to.inverted, to.voltsPerDiv);
        kept.y2 = RowAtVolts(CursorVolts(places.y2, from.zeroY, from.inverted, from.voltsPerDiv), to.zeroY,
                             to.inverted, to.voltsPerDiv);
        if (kept.y1 == kept.y2 && places.y1 != places.y2) {
            kept.y1 = start.y1;
            kept.y2 = start.y2;
        }
    }
    return kept;
}

std::string CursorTimeLabel(double seconds, bool fromTrigger) {
    const double magnitude = std::abs(seconds);
    const std::string text = UnitText(magnitude, {{0, " s", 3}, {-3, " ms", 2}, {-6, " us", 2}, {-9, " ns", 0}});
    // Below half a nanosecond the text rounds to zero, so the sign is dropped rather than showing
    // "+0 ns".
    return fromTrigger ? Signed(text, std::abs(seconds) < 5e-10 ? 0.0 : seconds) : text;
}

std::string CursorVoltsLabel(double volts, double voltsPerDiv) {
    if (!(voltsPerDiv > 0)) return std::string();
    const double magnitude = std::abs(volts);
    const std::string text = magnitude >= 1 ? FormatText("%.2f V", magnitude) : FormatText("%.0f mV", magnitude * 1000);
    // The same for levels under half a millivolt.
    return Signed(text, std::abs(volts) < 5e-4 ? 0.0 : volts);
}

}  // namespace qv
