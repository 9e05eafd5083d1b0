#pragma once
// Everything one render of the scope screen reads, copied on the GUI thread
// at the start of the render, and what the render hands back to the window.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/FrontPanel.h"
#include "model/ProbeFactors.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"
#include "screen/DisplayColours.h"
#include "screen/MeasurementPanel.h"
#include "screen/PlaybackSamples.h"
#include "screen/ReferenceTrace.h"
#include "screen/ScreenStyle.h"
#include "screen/StatisticsPanel.h"

namespace qv {

class TracePersistence;

// A rectangle recorded where an object was drawn, hit-tested by the mouse.
// A rectangle whose object was never drawn matches no point.
struct HitRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool drawn = false;
    // Both edges belong to the rectangle.
    bool Contains(int px, int py) const {
        return drawn && px >= x && px <= x + width && py >= y && py <= y + height;
    }
    bool operator==(const HitRect& o) const {
        return drawn == o.drawn && x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Where the cursors start: the X handles right of the POS marker's start
// place (columns 10 to 40) and a division apart, the Y cursors near the
// graticule's foot.
constexpr int kStartCursorX1 = 60, kStartCursorX2 = 110, kStartCursorY1 = 315, kStartCursorY2 = 330;

// One input channel as a render reads it: its controls, its zero line and
// its buffers.
struct ScreenChannel {
    bool on = true;
    bool invert = false;
    bool fft = false;
    bool acCoupling = false;
    int voltsIndex = kDefaultVolts;
    // The probe's factor (model/ProbeFactors.h): every voltage read of the
    // channel is at its tip. The V/div text already names the tip's volts.
    int probe = kDefaultProbe;
    std::string voltsText = NearestVoltsScale(kDefaultVolts).label;
    int zeroY = 180;
    bool zeroGrabbed = false;
    // Sample and spectrum buffers (copied under the data lock).
    std::array<int, 1024> data{};
    std::array<float, 256> spectrum{};
    int fftPeak = 0;
    // The tone at the peak: its frequency in bins (interpolated between
    // them) and its magnitude there.
    double peakBin = 0, peakMagnitude = 0;
    // The shown data reached the converter's ends.
    bool overRange = false;
};

// Volts per division of a channel at its probe's tip; 0 at "GND".
inline double ProbeVoltsPerDiv(const ScreenChannel& ch) { return VoltsPerDiv(ch.voltsIndex) * ch.probe; }

struct ScreenSnapshot {
    // Front-panel controls (pressed toggles, selected choice entries, labels).
    std::array<ScreenChannel, kChannelCount> channels{};
    bool mathOn = false;
    bool cursorXOn = false, cursorX2On = false, cursorYOn = false, cursorY2On = false;
    bool triggerRising = false;
    int timeBaseSelection = kDefaultTimeBase;  // -1: nothing selected
    std::string timeBaseText = TimeBaseAt(kDefaultTimeBase).label;
    std::string triggerSourceLabel = "CH1";
    std::string mathFunctionLabel = "CH1+CH2";
    std::string cursorChannelLabel = "CH1";
    std::string courierFace = "Courier New";  // after the catalogue lookup

    // Window members.
    int triggerSource = 0;            // 0 CH1, 1 CH2, 2 Line
    int triggerLevel = 0;
    int mathMode = 0;
    int cursorChannel = 0;
    int drawStyle = 1;                // 0 dots, 1 curves, 2 stairs
    int hOffset = 0;
    int hOffsetFine = 0;
    // Live blocks: elements across the ten divisions (screen/TimeZoom.h),
    // 0 the time base's own scale, and the first element shown while zoomed
    // (hOffset stays the own scale's position).
    int zoom = 0;
    int zoomOffset = 0;
    bool isRecording = false;
    bool isPlayingBack = false;
    int recordTimeStep = 0;           // microseconds per log sample
    std::int64_t recordedTime = 0;    // microseconds recorded so far
    int rollPos = 0;
    bool zeroCalValid = true;
    int hintCountdown = 0;
    int mathZeroY = 180;
    int cursorX1 = kStartCursorX1, cursorX2 = kStartCursorX2, cursorY1 = kStartCursorY1, cursorY2 = kStartCursorY2;
    // Y1 and Y2 stand on the cursor channel's trace at X1 and X2.
    bool cursorTrack = false;
    bool mathZeroGrabbed = false;
    bool triggerLevelGrabbed = false, hOffsetGrabbed = false;
    bool cursorX1Grabbed = false, cursorX2Grabbed = false;
    bool cursorY1Grabbed = false, cursorY2Grabbed = false;
    bool pageLeftPressed = false, pageRightPressed = false;

    // How the spectra are shown: bins over each half (60 is the classic
    // view), the dBV scale, and a tone's peak amplitude in screen units per
    // unit of magnitude under the window they were taken with.
    int spectrumBins = 60;
    bool spectrumDecibels = false;
    double spectrumAmplitudeScale = 2.0 / 512;

    // The loaded log; not owned, valid for the duration of the render. Only
    // the window on screen is read from it.
    const PlaybackSamples* playback = nullptr;

    // CH2 against CH1 instead of both against time.
    bool xyMode = false;
    // REF A and REF B, where they are held.
    ReferenceSet references;
    // The earlier blocks kept beneath the live traces; not owned, and the
    // render adds the live block to it. None: no persistence. newBlock: the
    // block shown was not shown by an earlier render (blockSerial counts
    // the blocks published).
    TracePersistence* persistence = nullptr;
    bool newBlock = false;
    std::uint64_t blockSerial = 0;

    DisplayColours colours = DefaultDisplayColours();
    NamedColours named;

    // The measurement panel, when the user has it shown, with its texts.
    // At a fast time base: how the shown traces were made ("ETS",
    // "interp."), empty otherwise.
    std::string fastTraceText;

    bool measurementsShown = false;
    MeasurementPanelText measurements;
    // The mask test: each channel's band as screen values at its V/div,
    // along the block like its data (empty: none drawn), the counts'
    // text (empty: the test is off) and whether the last block failed.
    std::array<std::vector<int>, kChannelCount> maskLow, maskHigh;
    std::string maskCountsText;
    bool maskFailed = false;
    // Shown instead of the plain panel when the user asked for statistics.
    bool statisticsShown = false;
    StatisticsPanelText statistics;

    // What the link waits for (the instrument being identified, a single
    // capture cut short); shown over the other banners. Empty: nothing.
    std::string linkNotice;
    // The link's health while an instrument is connected; empty otherwise.
    std::string linkRateText, linkFailuresText, linkAgeText;
};

// The hit rectangles a render records; an empty one keeps its old value.
struct ScreenHitRects {
    std::array<std::optional<HitRect>, kChannelCount> channelMarkers;
    std::optional<HitRect> mathMarker, triggerMarker;
    std::optional<HitRect> hOffset, pageRight, pageLeft;
    std::optional<HitRect> cursorX1, cursorX2, cursorY1, cursorY2;
};

struct RenderResult {
    int timeBaseIndex = 0;
    double timeBaseValue = 0.0;
    int pixelsPerSample = 5;
    // Pairs across the screen of the roll display or a log (ScreenPairs).
    int screenPairs = 100;
    // The playback page offset after the window was kept inside the log.
    int hOffsetFine = 0;
    // Playback: the POS position of the window actually shown (the page
    // offset above is counted from it), so the marker follows paging.
    int hOffset = 0;
    // The live window shown: its first element after element 2 and how many
    // elements the ten divisions show (the own scale's too); zoomed when
    // that is not the time base's own scale.
    int shownOffset = 0;
    int shownElements = 100;
    bool zoomed = false;
    // A live block, not the roll display nor a log: the zoom applies.
    bool zoomable = false;
    std::array<int, 1024> mathData{};
    ScreenHitRects rects;
    // The rows Y1 and Y2 tracked the trace to, when they did.
    std::optional<int> trackedY1, trackedY2;
};

}  // namespace qv
