// What a render needs, copied out of the main window's controls and members
// (GUI thread; the sample buffers under the data lock), and the hit
// rectangles it hands back to the mouse state.
#include "mainwindow/OrvelFrame.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <vector>

#include "dsp/BlockMeasurements.h"
#include "dsp/Decoding.h"
#include "dsp/MeasurementStatistics.h"
#include "dsp/SpectrumWindow.h"
#include "panel/PanelSteps.h"
#include "recording/LogPlayback.h"
#include "screen/ReadoutText.h"
#include "screen/ScreenMouse.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenWindow.h"
#include "screen/SnapshotPanel.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

std::string SelectedText(const wxChoice* c) { return c->GetStringSelection().utf8_string(); }
std::string Label(const wxButton* b) { return b->GetLabel().utf8_string(); }
std::string EntryText(const wxChoice* c, int index) {
    if (index < 0 || index >= static_cast<int>(c->GetCount())) return std::string();
    return c->GetString(static_cast<unsigned>(index)).utf8_string();
}

// The readouts of a live block describe it, not the controls: volts, time
// base, coupling and trigger as the block was taken.
void LabelWithBlockSettings(ScreenSnapshot& s, const std::array<const wxChoice*, kChannelCount>& voltsChoices,
                            const wxChoice* timeBase, const SettingsFrameInput& b) {
    for (int c = 0; c < kChannelCount; ++c) {
        ScreenChannel& ch = s.channels[c];
        ch.voltsIndex = b.channels[c].voltsIndex;
        ch.voltsText = EntryText(voltsChoices[c], b.channels[c].voltsIndex);
        ch.acCoupling = !b.channels[c].dcCoupling;
    }
    s.timeBaseSelection = b.timeBaseIndex;
    s.timeBaseText = EntryText(timeBase, b.timeBaseIndex);
    s.triggerRising = b.risingEdge;
    s.triggerSourceLabel = wxGetTranslation(TriggerSourceLabel(b.triggerSource)).utf8_string();
}

Rgb Named(const char* name, Rgb fallback) {
    const wxColour c = wxTheColourDatabase ? wxTheColourDatabase->Find(name) : wxColour();
    return c.IsOk() ? Rgb{c.Red(), c.Green(), c.Blue()} : fallback;
}

std::vector<std::string> MeasurementColumn(const ChannelMeasurements& m) {
    std::vector<std::string> column;
    for (int i = 0; i < kMeasurementCount; ++i) column.push_back(FormatMeasurement(m, static_cast<Measurement>(i)));
    return column;
}

// A played-back log is measured over the samples on screen, at the pair
// time of its time base; only those pairs are read from the log.
ChannelMeasurements MeasureLogWindow(const ScreenSnapshot& s, const std::vector<int>& window, int voltsIndex,
                                     int firmware, const int* zeroOffsets) {
    if (window.empty()) return ChannelMeasurements{};
    const ChannelConversion c = MakeChannelConversion(voltsIndex, firmware, zeroOffsets, true);
    const int low = ConvertSample(c, 0), high = ConvertSample(c, 255);
    const bool overRange = std::any_of(window.begin(), window.end(), [&](int v) { return v == low || v == high; });
    return MeasurePixels(window.data(), window.size(), voltsIndex, RecordTimeStep(s.timeBaseSelection) * 1e-6,
                         overRange);
}

// The peaks read as tones, under the window the spectra were taken with,
// and the view the user chose for them.
void FillSpectrumView(ScreenSnapshot& s, const ViewOptions& options, SpectrumWindow window) {
    for (ScreenChannel& ch : s.channels) {
        const SpectrumTone tone = EstimateTone(window, ch.spectrum.data(), 256, ch.fftPeak);
        ch.peakBin = tone.bin;
        ch.peakMagnitude = tone.magnitude;
    }
    s.spectrumAmplitudeScale = WindowAmplitudeScale(window, 512);
    s.spectrumBins = SpectrumBandBins(options.spectrumBand);
    s.spectrumDecibels = options.spectrumDecibels;
}

// Each value's current text as the plain panel shows it, then its mean,
// extremes and count, the voltages at the probe's tip.
std::vector<StatisticsRowText> StatisticsColumn(const ChannelMeasurements& m, const MeasurementStatistics& stats,
                                                int probe) {
    std::vector<StatisticsRowText> rows;
    const ChannelMeasurements tip = AtProbeFactor(m, probe);
    for (int i = 0; i < kMeasurementCount; ++i) {
        const Measurement which = static_cast<Measurement>(i);
        const MeasurementTally& t = stats.Of(which);
        const double factor = MeasurementIsVoltage(which) ? probe : 1;
        const auto atTip = [factor](std::optional<double> v) { return v ? std::optional<double>(*v * factor) : v; };
        rows.push_back({FormatMeasurement(tip, which), FormatMeasurementValue(which, atTip(t.Mean())),
                        FormatMeasurementValue(which, atTip(t.Minimum())),
                        FormatMeasurementValue(which, atTip(t.Maximum())), std::to_string(t.count)});
    }
    return rows;
}

// Live blocks only: a played-back log's window is measured afresh with each
// move and has no run of blocks to gather over.
void FillStatisticsPanel(ScreenSnapshot& s, const std::array<ChannelMeasurements, kChannelCount>& measured,
                         const std::array<MeasurementStatistics, kChannelCount>& statistics) {
    if (!s.measurementsShown || s.isPlayingBack) return;
    s.statisticsShown = true;
    s.statistics.labels = s.measurements.labels;
    for (int c = 0; c < kChannelCount; ++c)
        if (s.channels[c].on) s.statistics.channels[c] = StatisticsColumn(measured[c], statistics[c], s.channels[c].probe);
}

// A log's window is converted with the instrument's firmware and each
// channel's zero offsets.
void FillMeasurementPanel(ScreenSnapshot& s, bool measurementsShown, int firmware,
                          const std::array<const int*, kChannelCount>& zeroOffsets,
                          std::array<ChannelMeasurements, kChannelCount> measured) {
    if (s.isPlayingBack) {
        std::array<std::vector<int>, kChannelCount> windows;
        if (s.playback) {
            const int pairs = ScreenPairs(s.timeBaseSelection, true);
            const ScreenWindow w = PlaybackWindow(s.playback->Count(), pairs, s.hOffset, s.hOffsetFine);
            const int count = std::max(std::min(w.available, pairs + 1), 0);
            for (std::vector<int>& window : windows) window.resize(static_cast<std::size_t>(count));
            if (count > 0) s.playback->Read(w.start, count, windows[0].data(), windows[1].data());
        }
        for (int c = 0; c < kChannelCount; ++c)
            measured[c] = MeasureLogWindow(s, windows[c], s.channels[c].voltsIndex, firmware, zeroOffsets[c]);
    }
    for (int c = 0; c < kChannelCount; ++c) {
        s.channels[c].overRange = measured[c].overRange;
        measured[c] = AtProbeFactor(measured[c], s.channels[c].probe);
    }
    s.measurementsShown = measurementsShown;
    if (!s.measurementsShown) return;
    for (int i = 0; i < kMeasurementCount; ++i) s.measurements.labels.push_back(MeasurementLabel(static_cast<Measurement>(i)));
    for (int c = 0; c < kChannelCount; ++c)
        if (s.channels[c].on) s.measurements.columns[c] = MeasurementColumn(measured[c]);
    // The references are measured as they are drawn: not in XY.
    if (s.xyMode) return;
    for (int r = 0; r < kReferenceCount; ++r)
        if (s.references[r]) s.measurements.referenceColumns[r] = MeasurementColumn(MeasureReference(*s.references[r]));
}

}  // namespace

}  // namespace qv

qv::ScreenSnapshot OrvelFrame::TakeScreenSnapshot() {
    qv::ScreenSnapshot s;
    qv::SetSnapshotPanel(s, ReadFrontPanel());
    // The hidden partners are drawn as they stand.
    s.cursorX2On = m_cursorX2Toggle->GetValue();
    s.cursorY2On = m_cursorY2Toggle->GetValue();
    const auto controls = Channels();
    for (int c = 0; c < qv::kChannelCount; ++c) s.channels[c].voltsText = qv::SelectedText(controls[c].voltsChoice);
    s.timeBaseText = qv::SelectedText(m_timeBaseChoice);
    s.triggerSourceLabel = qv::Label(m_triggerSourceButton);
    s.mathFunctionLabel = qv::Label(m_mathFunctionButton);
    s.cursorChannelLabel = qv::Label(m_cursorChannelButton);
    s.courierFace = wxGetTranslation("Courier New").utf8_string();

    s.hOffset = m_mouse.hOffset;
    s.zoom = m_mouse.zoom;
    s.cursorTrack = m_viewOptions.cursorTrack;
    s.zoomOffset = m_mouse.zoomOffset;
    s.xyMode = m_viewOptions.xyMode;
    s.references = m_references;
    s.hOffsetFine = m_mouse.hOffsetFine;
    s.isRecording = m_session.Recording();
    s.isPlayingBack = m_isPlayingBack;
    s.recordTimeStep = m_session.RecordTimeStep();
    s.recordedTime = m_session.RecordedTime();
    s.zeroCalValid = m_session.ZeroCalValid();
    s.hintCountdown = m_hintCountdown;
    if (m_startupIdentification)
        s.linkNotice = _("Identifying the instrument...").utf8_string();
    else if (m_session.LateCapturePossible())
        s.linkNotice = _("Waiting for the single capture").utf8_string();
    if (m_session.Connected() && !m_isPlayingBack) {
        const qv::LinkHealthLines health = qv::LinkHealthReadout(m_session.Health().Figures());
        s.linkRateText = health.rate;
        s.linkFailuresText = health.failures;
        s.linkAgeText = health.age;
    }
    const qv::ScreenMouseState& mouse = m_mouse;
    for (int c = 0; c < qv::kChannelCount; ++c) {
        s.channels[c].zeroY = mouse.channels[c].zeroY;
        s.channels[c].zeroGrabbed = mouse.channels[c].zeroGrabbed;
    }
    s.mathZeroY = mouse.mathZeroY;
    s.cursorX1 = mouse.cursorX1;
    s.cursorX2 = mouse.cursorX2;
    s.cursorY1 = mouse.cursorY1;
    s.cursorY2 = mouse.cursorY2;
    s.mathZeroGrabbed = mouse.mathZeroGrabbed;
    s.triggerLevelGrabbed = mouse.triggerLevelGrabbed;
    s.hOffsetGrabbed = mouse.hOffsetGrabbed;
    s.cursorX1Grabbed = mouse.cursorX1Grabbed;
    s.cursorX2Grabbed = mouse.cursorX2Grabbed;
    s.cursorY1Grabbed = mouse.cursorY1Grabbed;
    s.cursorY2Grabbed = mouse.cursorY2Grabbed;
    s.pageLeftPressed = mouse.pageLeftPressed;
    s.pageRightPressed = mouse.pageRightPressed;

    std::array<qv::ChannelMeasurements, qv::kChannelCount> measured;
    std::array<qv::MeasurementStatistics, qv::kChannelCount> statistics;
    qv::SpectrumWindow window = qv::SpectrumWindow::Rectangular;
    {
        std::lock_guard<std::mutex> lock(m_session.StoreMutex());
        const qv::BlockStore& store = m_session.Store();
        // A log being played back set the controls to its own settings.
        if (store.settingsValid && !s.isPlayingBack)
            qv::LabelWithBlockSettings(s, {controls[0].voltsChoice, controls[1].voltsChoice}, m_timeBaseChoice,
                                       store.settings);
        for (int c = 0; c < qv::kChannelCount; ++c) {
            measured[c] = store.channels[c].measurements;
            statistics[c] = store.channels[c].statistics;
        }
        // Only live data of a fast time base is reconstructed.
        if (!s.isPlayingBack && qv::StretchFactor(s.timeBaseSelection) > 1) {
            auto made = [&](qv::FastTrace t) {
                for (int c = 0; c < qv::kChannelCount; ++c)
                    if (s.channels[c].on && store.channels[c].trace == t) return true;
                return false;
            };
            s.fastTraceText = qv::FastTraceText(made(qv::FastTrace::Equivalent), made(qv::FastTrace::Interpolated));
        }
        for (int c = 0; c < qv::kChannelCount; ++c) {
            const qv::ChannelData& shown = store.channels[c];
            qv::ScreenChannel& ch = s.channels[c];
            std::copy(std::begin(shown.samples), std::end(shown.samples), ch.data.begin());
            std::copy(std::begin(shown.spectrum), std::end(shown.spectrum), ch.spectrum.begin());
            ch.fftPeak = shown.peak;
        }
        window = static_cast<qv::SpectrumWindow>(store.spectrumWindow);
        s.rollPos = store.rollPos;
        s.blockSerial = store.blockSerial;
    }
    // The texts and readings at each probe's tip, over the block's scales.
    qv::SetSnapshotProbes(s, m_viewOptions.probes);
    qv::FillSpectrumView(s, m_viewOptions, window);
    // The playback arrays belong to the GUI thread, like this render.
    s.playback = m_playback.get();
    std::array<qv::ZeroOffsets, qv::kChannelCount> offsets;
    std::array<const int*, qv::kChannelCount> zeroOffsets;
    for (int c = 0; c < qv::kChannelCount; ++c) {
        offsets[c] = m_session.ZeroOffsetsOf(c);
        zeroOffsets[c] = offsets[c].data();
    }
    qv::FillMeasurementPanel(s, m_viewOptions.measurements, m_session.FirmwareVersion(), zeroOffsets, measured);
    if (m_viewOptions.statistics) qv::FillStatisticsPanel(s, measured, statistics);
    AddMaskToSnapshot(s);

    s.colours = ReadDisplayColours();
    const qv::NamedColours defaults;
    s.named.grey = qv::Named("GREY", defaults.grey);
    s.named.gray = qv::Named("GRAY", defaults.gray);
    s.named.red = qv::Named("RED", defaults.red);
    s.named.white = qv::Named("WHITE", defaults.white);
    return s;
}

// A rectangle keeps its "drawn" mark with it, so one a render recorded stays
// hit-testable until a later render moves it.
void OrvelFrame::StoreHitRects(const qv::ScreenHitRects& r) {
    auto store = [](qv::HitRect& into, const std::optional<qv::HitRect>& drawn) {
        if (drawn) into = *drawn;
    };
    qv::ScreenMouseState& mouse = m_mouse;
    for (int c = 0; c < qv::kChannelCount; ++c) store(mouse.channels[c].markerRect, r.channelMarkers[c]);
    store(mouse.mathMarkerRect, r.mathMarker);
    store(mouse.triggerMarkerRect, r.triggerMarker);
    store(mouse.hOffsetRect, r.hOffset);
    store(mouse.pageRightRect, r.pageRight);
    store(mouse.pageLeftRect, r.pageLeft);
    store(mouse.cursorX1Rect, r.cursorX1);
    store(mouse.cursorX2Rect, r.cursorX2);
    store(mouse.cursorY1Rect, r.cursorY1);
    store(mouse.cursorY2Rect, r.cursorY2);
}

