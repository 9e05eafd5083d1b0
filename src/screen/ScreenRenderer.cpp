#include "screen/ScreenRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "screen/ChannelLooks.h"
#include "screen/CursorReadings.h"
#include "screen/Cursors.h"
#include "screen/Graticule.h"
#include "screen/MeasurementPanel.h"
#include "screen/Persistence.h"
#include "screen/ReadoutText.h"
#include "screen/Readouts.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenWindow.h"
#include "screen/SpectrumPlot.h"
#include "screen/StatisticsPanel.h"
#include "screen/TimeZoom.h"
#include "screen/TraceDrawing.h"
#include "screen/XyPlot.h"

namespace qv {

namespace {

// Mode 1 is a - b, mode 2 is b - a, and every other value adds. The result is formed in 64 bits
// and held at the int limits.
int MathOp(int mode, int a, int b) {
    std::int64_t v;
    if (mode == 1)
        v = static_cast<std::int64_t>(a) - b;
    else if (mode == 2)
        v = static_cast<std::int64_t>(b) - a;
    else
        v = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The math trace's scale. Where the channels' scales differ the trace is
// computed in volts and drawn at the coarser of the two (so it has room for
// the larger channel); where they agree, or one channel is at "GND", the
// screen values are combined as they are, at the channels' scale.
struct MathScale {
    bool inVolts = false;
    double ch1 = 1, ch2 = 1;  // multipliers of each channel's screen values
    double voltsPerDiv = 0;   // 0: none to name
};

MathScale MathScaleOf(const ScreenSnapshot& snap) {
    MathScale m;
    const double v1 = ProbeVoltsPerDiv(snap.channels[0]), v2 = ProbeVoltsPerDiv(snap.channels[1]);
    m.voltsPerDiv = v1 > 0 ? v1 : v2;
    if (v1 > 0 && v2 > 0 && v1 != v2) {
        m.inVolts = true;
        m.voltsPerDiv = std::max(v1, v2);
        m.ch1 = v1 / m.voltsPerDiv;
        m.ch2 = v2 / m.voltsPerDiv;
    }
    return m;
}

// Uses plain integer arithmetic unless the scales differ.
int MathOp(int mode, int a, int b, const MathScale& scale) {
    if (scale.inVolts) {
        const double x = a * scale.ch1, y = b * scale.ch2;
        const double v = mode == 1 ? x - y : mode == 2 ? y - x : x + y;
        // The limits are applied while the value is still a double, because converting one outside
        // the int range is undefined.
        return static_cast<int>(std::clamp(std::round(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    }
    return MathOp(mode, a, b);
}

// What one render draws from: live data (with the roll display at the two
// slowest time bases) or the loaded log.
struct View {
    bool playback = false;
    bool roll = false;
    int step = 5;          // the render's pixels per sample of live data
    int screenPairs = 100; // pairs across the screen: roll display and log
    ScreenWindow window;
    // Live blocks away from the time base's own scale.
    bool zoomed = false;
    ZoomWindow zoom;
    // Playback: each channel's log samples from window.start on, as
    // converted for this render; logCount of them.
    std::array<const int*, kChannelCount> log{};
    int logCount = 0;
};

// The cursor channel's trace value at a screen column, as this render draws
// it; none where the column shows no sample.
std::optional<int> TraceValueAt(const ScreenSnapshot& snap, const View& view, int column) {
    const int channel = snap.cursorChannel == 1 ? 1 : 0;
    const ScreenChannel& ch = snap.channels[channel];
    const double across = std::clamp(column, 10, 510) - 10;
    if (view.playback) {
        const int k = static_cast<int>(std::lround(across * view.screenPairs / 500.0));
        if (!view.log[channel] || k < 0 || k >= view.logCount) return std::nullopt;
        return view.log[channel][k];
    }
    std::int64_t element;
    if (view.roll)
        element = std::lround(across * view.screenPairs / 500.0);
    else if (view.zoomed)
        element = view.zoom.first + std::lround(across * view.zoom.count / 500.0);
    else
        element = view.window.start + std::lround(across / std::max(view.step, 1));
    if (element < 0 || element >= static_cast<std::int64_t>(ch.data.size())) return std::nullopt;
    return ch.data[static_cast<std::size_t>(element)];
}

std::optional<int> TrackedRow(const ScreenSnapshot& snap, const View& view, int column) {
    const ScreenChannel& ch = snap.channels[snap.cursorChannel == 1 ? 1 : 0];
    if (!ch.on) return std::nullopt;
    const std::optional<int> value = TraceValueAt(snap, view, column);
    if (!value) return std::nullopt;
    return TraceRows{ch.zeroY, ch.invert}.Row(*value);
}

// The time of an X cursor at the bottom of the graticule beside its line,
// the level of a Y cursor above its line at the left (below it at the top).
// X2's time stands a line above X1's, so cursors close together keep both
// readable.
void DrawCursorTime(DrawSurface& s, int column, const TimeAxis& axis, Rgb colour, int row) {
    if (!(axis.secondsPerUnit > 0)) return;
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(CursorTimeLabel(CursorSeconds(column, axis), axis.fromTrigger), column + 3, row);
}

void DrawCursorLevel(DrawSurface& s, int row, const CursorScales& scales, Rgb colour) {
    const std::string text = CursorVoltsLabel(CursorVolts(row, scales.zeroY, scales.inverted, scales.voltsPerDiv),
                                              scales.voltsPerDiv);
    if (text.empty()) return;
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(text, 14, row - 14 < 31 ? row + 2 : row - 14);
}

// The first row the graticule's own labels may use: below a banner and
// below the recording or playback clock while they show.
int TopLabelRow(const ScreenSnapshot& snap) {
    int row = TopReadoutRow(snap, 0);
    if (snap.isRecording || snap.isPlayingBack) row = TopReadoutRow(snap, kTimeTextRow) + kTimeTextHeight;
    return row;
}

// Stops at the first value outside. A count of zero or less gives false.
bool LeavesGraticule(const int* v, int n, const TraceRows& rows) {
    for (int i = 0; i < n; ++i)
        if (rows.OffGraticule(v[i])) return true;
    return false;
}

// Draws one channel; true when its trace left the graticule (and was held
// at its edge).
bool DrawChannel(DrawSurface& s, const ScreenSnapshot& snap, const View& view, int channel,
                 double timeBaseValue, std::optional<HitRect>& markerRect) {
    const ScreenChannel& ch = snap.channels[channel];
    const ChannelLook& look = kChannelLooks[channel];
    if (!ch.on) return false;
    const Rgb colour = snap.colours[look.colour];
    markerRect = DrawChannelZeroMarker(s, look.name, ch.zeroY, colour, ch.zeroGrabbed);

    TraceRows rows{ch.zeroY, ch.invert};
    s.SetPen(colour, kTracePenWidth, PenStyle::Solid);
    if (view.playback) {
        const int* log = view.log[channel];
        if (!log) return false;
        DrawStraightTrace(s, log, view.logCount, view.screenPairs, snap.drawStyle, DotShape::Column, rows);
        return LeavesGraticule(log, view.logCount, rows);
    }
    if (view.roll) {
        DrawRollTrace(s, ch.data.data(), view.screenPairs, snap.drawStyle, snap.rollPos, DotShape::Column,
                      false, rows);
        return LeavesGraticule(ch.data.data(), view.screenPairs + 1, rows);
    }
    // A fast time base's curve stays within the received samples' range.
    if (TimeBaseAt(snap.timeBaseSelection).stretch > 1) {
        const auto [lo, hi] = std::minmax_element(ch.data.begin() + 2, ch.data.begin() + 512);
        rows.low = *lo;
        rows.high = *hi;
    }
    auto drawLiveOf = [&](DrawSurface& into, const int* data) {
        if (view.zoomed)
            DrawZoomedTrace(into, data + view.zoom.first, view.zoom.available, view.zoom.count, snap.drawStyle, rows);
        else
            DrawLiveTrace(into, data + view.window.start, view.step, snap.drawStyle, rows);
    };
    auto drawLive = [&](DrawSurface& into) { drawLiveOf(into, ch.data.data()); };
    // The mask's band beneath the trace, its edges drawn as traces are.
    if (snap.maskLow[channel].size() == ch.data.size() && snap.maskHigh[channel].size() == ch.data.size()) {
        const TraceRows plain = rows;
        rows.low = -1e9;
        rows.high = 1e9;
        s.SetPen(snap.named.white, 1, PenStyle::Dotted);
        drawLiveOf(s, snap.maskLow[channel].data());
        drawLiveOf(s, snap.maskHigh[channel].data());
        rows = plain;
        s.SetPen(colour, kTracePenWidth, PenStyle::Solid);
    }
    drawLive(s);
    // The live block is kept for the renders of the blocks after it.
    if (snap.persistence && snap.persistence->Stamping()) {
        DrawSurface& stamp = snap.persistence->Stamp(channel);
        stamp.SetPen(colour, kTracePenWidth, PenStyle::Solid);
        drawLive(stamp);
    }
    if (ch.fft) {
        SpectrumPlotInput in;
        in.magnitudes = &ch.spectrum;
        in.peak = ch.fftPeak;
        in.peakBin = ch.peakBin;
        in.peakMagnitude = ch.peakMagnitude;
        in.timeBaseValue = timeBaseValue;
        in.step = view.step;
        in.bins = snap.spectrumBins;
        in.decibels = snap.spectrumDecibels;
        in.voltsPerDivision = ProbeVoltsPerDiv(ch);
        in.voltsPerUnit = snap.spectrumAmplitudeScale * in.voltsPerDivision / kScreenUnitsPerDivision;
        in.labelTop = TopLabelRow(snap);
        DrawSpectrum(s, in, snap.colours[look.spectrumColour], look.spectrumHalf);
    }
    if (view.zoomed) return LeavesGraticule(ch.data.data() + view.zoom.first, view.zoom.available, rows);
    return LeavesGraticule(ch.data.data() + view.window.start, IntervalCount(view.step) + 3, rows);
}

// Fills the math buffer for this render and returns how many of its
// elements hold samples.
int ComputeMath(const ScreenSnapshot& snap, const View& view, std::array<int, 1024>& math) {
    const MathScale scale = MathScaleOf(snap);
    // Elements beyond the returned count stay zero.
    math.fill(0);
    if (!view.playback) {
        // Live data is combined over the whole buffer, not just the window, so the caller adds
        // window.start when it draws.
        for (std::size_t i = 0; i < math.size(); ++i)
            math[i] = MathOp(snap.mathMode, snap.channels[0].data[i], snap.channels[1].data[i], scale);
        return static_cast<int>(math.size());
    }
    const int* a = view.log[0];
    const int* b = view.log[1];
    // Both channels' logs are needed, even if only one of them is switched on.
    if (!a || !b) return 0;
    // The log arrays already start at the window, so index 0 is the first pair on screen.
    const int n = std::min(view.logCount, static_cast<int>(math.size()));
    for (int i = 0; i < n; ++i) math[i] = MathOp(snap.mathMode, a[i], b[i], scale);
    return std::max(n, 0);
}


using LogWindow = std::array<std::array<int, 1024>, kChannelCount>;

// What the render draws from, the log's window converted into logs.
View MakeView(const ScreenSnapshot& snap, LogWindow& logs) {
    View view;
    const int index = snap.timeBaseSelection;
    view.playback = snap.isPlayingBack;
    view.roll = !view.playback && TimeBaseAt(index).roll;
    view.step = PixelsPerSample(index, snap.isRecording || snap.isPlayingBack);
    view.screenPairs = ScreenPairs(index, snap.isRecording || snap.isPlayingBack);
    const bool logShown = view.playback && snap.playback;
    view.window = view.playback
                      ? PlaybackWindow(logShown ? snap.playback->Count() : 0, view.screenPairs, snap.hOffset,
                                       snap.hOffsetFine)
                      : NormalWindow(view.step, snap.hOffset);
    // Only the window is converted: a screen reads screenPairs + 1 pairs.
    if (logShown) {
        const int onScreen = std::min(view.screenPairs + 1, static_cast<int>(logs[0].size()));
        view.logCount = std::clamp(view.window.available, 0, onScreen);
        snap.playback->Read(view.window.start, view.logCount, logs[0].data(), logs[1].data());
        for (int c = 0; c < kChannelCount; ++c) view.log[c] = logs[c].data();
    }
    if (!view.playback && !view.roll && snap.zoom > 0) {
        const int elements = ZoomedElements(snap.zoom, view.step);
        view.zoomed = elements != NativeElements(view.step);
        if (view.zoomed) view.zoom = ZoomedWindow(elements, snap.zoomOffset);
    }
    return view;
}

// A channel's values as the screen shows them: where they start, how many
// there are and how many span the ten divisions.
struct ShownValues {
    const int* values = nullptr;
    int count = 0;
    int across = 0;
};

ShownValues ShownValuesOf(const ScreenSnapshot& snap, const View& view, int channel) {
    const std::array<int, 1024>& data = snap.channels[channel].data;
    if (view.playback) return ShownValues{view.log[channel], view.log[channel] ? view.logCount : 0, view.screenPairs};
    if (view.roll) return ShownValues{data.data(), view.screenPairs + 1, view.screenPairs};
    if (view.zoomed) return ShownValues{data.data() + view.zoom.first, view.zoom.available, view.zoom.count};
    const int across = NativeElements(view.step);
    const int count = std::min(across + 1, static_cast<int>(data.size()) - view.window.start);
    return ShownValues{data.data() + view.window.start, std::max(count, 0), across};
}

// Everything the settings of a screen change, for persistence to start
// again when any of it does.
std::uint64_t PersistenceKey(const ScreenSnapshot& snap) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::int64_t v) {
        h ^= static_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (const ScreenChannel& ch : snap.channels) {
        mix(ch.on);
        mix(ch.invert);
        mix(ch.voltsIndex);
        mix(ch.zeroY);
    }
    mix(snap.timeBaseSelection);
    mix(snap.drawStyle);
    mix(snap.hOffset);
    mix(snap.zoom);
    mix(snap.zoomOffset);
    mix(snap.xyMode);
    mix(snap.isPlayingBack);
    mix(snap.isRecording);
    return h;
}

// Persistence follows live blocks only: the roll display already keeps
// its history on screen and a log has no new blocks.
TracePersistence* PersistenceOf(const ScreenSnapshot& snap, const View& view) {
    if (!snap.persistence || view.playback || view.roll) return nullptr;
    return snap.persistence;
}

// XY: the graticule in each channel's volts, CH2 against CH1 over the
// samples the time view would show, and nothing that stands for a time or
// a trace's place (cursors, zero, trigger and POS markers, the spectra,
// math and the references).
void DrawXyScreen(DrawSurface& s, const ScreenSnapshot& snap, const View& view) {
    const DisplayColours& colours = snap.colours;
    const ScreenChannel& ch1 = snap.channels[0];
    const ScreenChannel& ch2 = snap.channels[1];
    DrawXyLabels(s, ProbeVoltsPerDiv(ch1), ProbeVoltsPerDiv(ch2), colours[DisplayColour::Ch1],
                 colours[DisplayColour::Ch2]);
    TracePersistence* persistence = PersistenceOf(snap, view);
    if (persistence) persistence->Draw(s, {colours[DisplayColour::Ch1], colours[DisplayColour::Ch2]});
    if (!ch1.on || !ch2.on) return;
    const ShownValues x = ShownValuesOf(snap, view, 0), y = ShownValuesOf(snap, view, 1);
    const int n = std::min(x.count, y.count);
    auto draw = [&](DrawSurface& into) {
        into.SetPen(colours[DisplayColour::Ch1], kTracePenWidth, PenStyle::Solid);
        DrawXyTrace(into, x.values, y.values, n, ch1.invert, ch2.invert, snap.drawStyle);
    };
    draw(s);
    if (persistence && persistence->Stamping()) draw(persistence->Stamp(0));
}

// What every screen ends with, over the traces: the statistics or the
// measurement panel, the
// recording time, the status banner, the status strip (from strip, which
// holds where the cursors stand), the name box and the link's health.
void DrawScreenFoot(DrawSurface& s, const ScreenSnapshot& strip, double cursorTimeBase,
                    const std::array<bool, kChannelCount>& overRange) {
    const DisplayColours& colours = strip.colours;
    // Either panel stands below a banner while one shows, and below the
    // clock's row (the page arrows' too) while it shows.
    const int panelTop = strip.isRecording || strip.isPlayingBack ? TopLabelRow(strip)
                                                                  : TopReadoutRow(strip, kMeasurementPanelY);
    if (!strip.maskCountsText.empty()) {
        s.SetFont(MarkerFont());
        s.SetTextColour(strip.maskFailed ? strip.named.red : Rgb{0, 200, 0});
        s.DrawText(strip.maskCountsText, kMaskCountsX, TopReadoutRow(strip, kMaskCountsY));
    }
    if (strip.statisticsShown)
        DrawStatisticsPanel(s, strip.statistics, colours, strip.named.grey, panelTop);
    else if (strip.measurementsShown)
        DrawMeasurementPanel(s, strip.measurements, colours, strip.named.grey, panelTop);
    if (strip.isRecording)
        DrawTimeText(s, RecordingTimeText(strip.recordedTime), strip.courierFace, colours[DisplayColour::Trigger],
                     TopReadoutRow(strip, kTimeTextRow));
    DrawStatusBanner(s, strip);
    DrawStatusStrip(s, strip, cursorTimeBase, overRange, MathScaleOf(strip).voltsPerDiv);
    DrawNameBox(s, strip.courierFace);
    DrawLinkHealth(s, strip);
}

}  // namespace

std::optional<ReferenceTrace> ShownTraceAsReference(const ScreenSnapshot& snap, int channel) {
    if (channel < 0 || channel >= kChannelCount || snap.xyMode) return std::nullopt;
    const ScreenChannel& ch = snap.channels[channel];
    if (!ch.on) return std::nullopt;
    LogWindow logs{};
    const View view = MakeView(snap, logs);
    const ShownValues shown = ShownValuesOf(snap, view, channel);
    if (shown.count < 2 || shown.across <= 0) return std::nullopt;
    // Ten divisions of the time base over the values across them; volts at
    // the probe's tip, as every reading of the channel.
    const double secondsPerDiv = TimeBaseValue(snap.timeBaseSelection) * 1e-8;
    ReferenceTrace r = ReferenceFromScreenValues(shown.values, static_cast<std::size_t>(shown.count),
                                                 ProbeVoltsPerDiv(ch) / kScreenUnitsPerDivision,
                                                 secondsPerDiv * 10 / shown.across,
                                                 shown.across, ch.zeroY, kChannelLooks[channel].name);
    if (!IsDrawable(r)) return std::nullopt;
    // An inverted channel's reference is drawn as it was shown.
    if (ch.invert) {
        for (float& v : r.volts) v = -v;
    }
    return r;
}

RenderResult RenderScope(const ScreenSnapshot& snap, DrawSurface& s) {
    RenderResult result;
    const DisplayColours& colours = snap.colours;

    const int index = snap.timeBaseSelection;
    result.timeBaseIndex = index;
    result.timeBaseValue = TimeBaseValue(index);
    const double timeBaseValue = result.timeBaseValue;

    const TimeBase& timeBase = TimeBaseAt(index);
    LogWindow logs{};
    const View view = MakeView(snap, logs);
    result.pixelsPerSample = view.step;
    result.screenPairs = view.screenPairs;

    PaintGraticule(s, snap.named.grey);
    s.SetPen(Rgb{}, 1, PenStyle::Solid);
    s.SetFont(MarkerFont());
    TracePersistence* persistence = PersistenceOf(snap, view);
    if (persistence) persistence->Begin(PersistenceKey(snap), snap.newBlock);
    if (snap.xyMode) {
        DrawXyScreen(s, snap, view);
        ComputeMath(snap, view, result.mathData);
        // The cursors and the math trace mean nothing here: their boxes are
        // not shown either.
        ScreenSnapshot strip = snap;
        strip.cursorXOn = strip.cursorX2On = strip.cursorYOn = strip.cursorY2On = false;
        strip.mathOn = false;
        std::array<bool, kChannelCount> overRange{};
        for (int c = 0; c < kChannelCount; ++c) overRange[c] = snap.channels[c].overRange;
        DrawScreenFoot(s, strip, timeBaseValue, overRange);
        // Nothing to grab either: the markers and cursors of the time view
        // are not hit where they last stood.
        ScreenHitRects& none = result.rects;
        for (std::optional<HitRect>& marker : none.channelMarkers) marker = HitRect{};
        for (std::optional<HitRect>* r : {&none.mathMarker, &none.triggerMarker, &none.hOffset, &none.pageRight,
                                          &none.pageLeft, &none.cursorX1, &none.cursorX2, &none.cursorY1,
                                          &none.cursorY2})
            *r = HitRect{};
        return result;
    }
    result.zoomable = !view.playback && !view.roll;
    result.zoomed = view.zoomed;
    result.shownOffset = view.zoomed ? view.zoom.offset : view.window.base;
    result.shownElements = view.zoomed ? view.zoom.count : NativeElements(view.step);
    result.hOffsetFine = view.playback ? view.window.hOffsetFine : snap.hOffsetFine;
    result.hOffset = view.playback ? view.window.base : snap.hOffset;

    ScreenHitRects& rects = result.rects;
    // A tracking Y cursor stands on the trace at its X cursor.
    int cursorY1 = snap.cursorY1, cursorY2 = snap.cursorY2;
    if (snap.cursorTrack && snap.cursorYOn && snap.cursorXOn) result.trackedY1 = TrackedRow(snap, view, snap.cursorX1);
    if (snap.cursorTrack && snap.cursorY2On && snap.cursorX2On)
        result.trackedY2 = TrackedRow(snap, view, snap.cursorX2);
    if (result.trackedY1) cursorY1 = *result.trackedY1;
    if (result.trackedY2) cursorY2 = *result.trackedY2;
    const CursorScales cursorScales = CursorScalesOf(snap);
    if (snap.cursorYOn) {
        rects.cursorY1 = DrawYCursor(s, "Y1", cursorY1, colours[DisplayColour::Y1], snap.cursorY1Grabbed);
        DrawCursorLevel(s, cursorY1, cursorScales, colours[DisplayColour::Y1]);
    }
    if (snap.cursorY2On) {
        rects.cursorY2 = DrawYCursor(s, "Y2", cursorY2, colours[DisplayColour::Y2], snap.cursorY2Grabbed);
        DrawCursorLevel(s, cursorY2, cursorScales, colours[DisplayColour::Y2]);
    }
    if (snap.cursorXOn) {
        rects.cursorX1 = DrawXCursor(s, "X1", snap.cursorX1, colours[DisplayColour::X1], snap.cursorX1Grabbed);
        DrawCursorTime(s, snap.cursorX1, cursorScales.axis, colours[DisplayColour::X1], 316);
    }
    if (snap.cursorX2On) {
        rects.cursorX2 = DrawXCursor(s, "X2", snap.cursorX2, colours[DisplayColour::X2], snap.cursorX2Grabbed);
        DrawCursorTime(s, snap.cursorX2, cursorScales.axis, colours[DisplayColour::X2], 304);
    }

    // Earlier blocks and the references lie beneath the live traces.
    if (persistence) persistence->Draw(s, {colours[DisplayColour::Ch1], colours[DisplayColour::Ch2]});
    for (int r = 0; r < kReferenceCount; ++r)
        if (snap.references[r]) DrawReferenceTrace(s, *snap.references[r], colours[ReferenceColour(r)]);

    std::array<bool, kChannelCount> offGraticule{};
    for (int c = 0; c < kChannelCount; ++c)
        offGraticule[c] = DrawChannel(s, snap, view, c, timeBaseValue, rects.channelMarkers[c]);

    const int mathCount = ComputeMath(snap, view, result.mathData);
    if (snap.mathOn) {
        const Rgb math = colours[DisplayColour::Math];
        rects.mathMarker = DrawMathZeroMarker(s, snap.mathZeroY, math, snap.mathZeroGrabbed);
        const TraceRows rows{snap.mathZeroY, false};
        s.SetPen(math, kTracePenWidth, PenStyle::Solid);
        if (view.playback)
            DrawStraightTrace(s, result.mathData.data(), mathCount, view.screenPairs, snap.drawStyle,
                              DotShape::Column, rows);
        else if (view.roll)
            DrawRollTrace(s, result.mathData.data(), view.screenPairs, snap.drawStyle, snap.rollPos,
                          DotShape::TwoByTwo, true, rows);
        else if (view.zoomed)
            DrawZoomedTrace(s, result.mathData.data() + view.zoom.first,
                            std::min(view.zoom.available, mathCount - view.zoom.first), view.zoom.count,
                            snap.drawStyle, rows);
        else
            DrawStraightTrace(s, result.mathData.data() + view.window.start, mathCount - view.window.start,
                              500 / view.step, snap.drawStyle, DotShape::TwoByTwo, rows);
    }

    const bool slowIndex = timeBase.roll;
    // A log has no trigger to show: its blocks are not those the instrument
    // triggered on.
    if (!slowIndex && !view.playback && snap.triggerSource >= 0 && snap.triggerSource < kChannelCount) {
        const ScreenChannel& source = snap.channels[snap.triggerSource];
        const int row = TriggerRow(source.zeroY, snap.triggerLevel, source.invert);
        const double voltsPerDiv = ProbeVoltsPerDiv(source);
        rects.triggerMarker = DrawTriggerMarker(s, row, colours[kChannelLooks[snap.triggerSource].colour],
                                                colours[DisplayColour::Trigger], snap.triggerLevelGrabbed,
                                                TriggerLevelText(snap.triggerLevel, voltsPerDiv));
    }

    if (!slowIndex || view.playback) {
        const Rgb trigger = colours[DisplayColour::Trigger];
        // In playback the marker stands where the window is (it follows the
        // page arrows, keys and wheel), except while it is being dragged.
        // Zoomed, it stands at the window's part of the bar.
        int pos = view.playback && !snap.hOffsetGrabbed ? view.window.base : snap.hOffset;
        if (view.zoomed) pos = view.zoom.barBase;
        rects.hOffset = DrawPosMarker(s, pos, trigger, snap.hOffsetGrabbed);
        if (view.zoomed)
            DrawOverviewBar(s, view.zoom.barBase, view.zoom.barCount, trigger);
        else
            DrawOverviewBar(s, view.window.base, view.window.count, trigger);
        if (view.playback) {
            const int row = TopReadoutRow(snap, kTimeTextRow);
            rects.pageRight = DrawPageRightArrow(s, trigger, snap.pageRightPressed, row);
            rects.pageLeft = DrawPageLeftArrow(s, trigger, snap.pageLeftPressed, row);
            const std::int64_t micros = static_cast<std::int64_t>(view.window.start) * snap.recordTimeStep;
            DrawTimeText(s, PlaybackPositionText(micros), snap.courierFace, trigger, row);
        }
    }

    // Zoomed, the line under the graticule tells the rate, the block and
    // the part of it shown.
    if (view.zoomed) {
        s.SetFont(LinkHealthFont(snap.courierFace));
        s.SetTextColour(colours[DisplayColour::Trigger]);
        s.DrawText(ZoomRecordText(timeBase.pairSeconds, timeBase.stretch, view.zoom), kZoomRecordX, kZoomRecordY);
    }

    for (int r = 0; r < kReferenceCount; ++r)
        if (snap.references[r] && IsDrawable(*snap.references[r]))
            DrawReferenceLabel(s, r, *snap.references[r], colours[ReferenceColour(r)]);

    std::array<bool, kChannelCount> overRange{};
    for (int c = 0; c < kChannelCount; ++c) overRange[c] = snap.channels[c].overRange || offGraticule[c];
    // The cursor box's time between X1 and X2 at the zoom's scale.
    const double cursorTimeBase =
        view.zoomed ? timeBaseValue * view.zoom.count / NativeElements(view.step) : timeBaseValue;
    if (!snap.cursorTrack || (!result.trackedY1 && !result.trackedY2)) {
        DrawScreenFoot(s, snap, cursorTimeBase, overRange);
    } else {
        // The box's voltage between the rows the tracking cursors stand on.
        ScreenSnapshot tracked = snap;
        tracked.cursorY1 = cursorY1;
        tracked.cursorY2 = cursorY2;
        DrawScreenFoot(s, tracked, cursorTimeBase, overRange);
    }
    return result;
}

}  // namespace qv
