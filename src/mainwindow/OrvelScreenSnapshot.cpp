// What a render needs, copied out of the main window's controls and members
// (GUI thread; the sample buffers under the data lock), and what the mouse
// handling shares with the window, both ways.
#include "mainwindow/OrvelFrame.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <vector>

#include "dsp/BlockMeasurements.h"
#include "dsp/Decoding.h"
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
void LabelWithBlockSettings(ScreenSnapshot& s, const std::array<const wxChoice*, kChannelCount>& volts,
                            const wxChoice* timeBase, const SettingsFrameInput& b) {
    for (int c = 0; c < kChannelCount; ++c) {
        ScreenChannel& ch = s.channels[c];
        ch.voltsSelection = b.channels[c].voltsIndex;
        ch.voltsText = EntryText(volts[c], b.channels[c].voltsIndex);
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

HitRect ToHit(const ScreenRect& r) { return HitRect{r.x, r.y, r.width, r.height, r.width > 0 && r.height > 0}; }
ScreenRect ToScreen(const HitRect& r) { return ScreenRect{r.x, r.y, r.width, r.height}; }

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
            measured[c] = MeasureLogWindow(s, windows[c], s.channels[c].voltsSelection, firmware, zeroOffsets[c]);
    }
    for (int c = 0; c < kChannelCount; ++c) s.channels[c].overRange = measured[c].overRange;
    s.measurementsShown = measurementsShown;
    if (!s.measurementsShown) return;
    for (int i = 0; i < kMeasurementCount; ++i) s.measurements.labels.push_back(MeasurementLabel(static_cast<Measurement>(i)));
    for (int c = 0; c < kChannelCount; ++c)
        if (s.channels[c].on) s.measurements.columns[c] = MeasurementColumn(measured[c]);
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
    for (int c = 0; c < qv::kChannelCount; ++c) s.channels[c].voltsText = qv::SelectedText(controls[c].volts);
    s.timeBaseText = qv::SelectedText(m_timeBaseChoice);
    s.triggerSourceLabel = qv::Label(m_triggerSourceButton);
    s.mathFunctionLabel = qv::Label(m_mathFunctionButton);
    s.cursorChannelLabel = qv::Label(m_cursorChannelButton);
    s.courierFace = wxGetTranslation("Courier New").utf8_string();

    s.hOffset = m_hOffset;
    s.hOffsetFine = m_hOffsetFine;
    s.isRecording = m_session.Recording();
    s.isPlayingBack = m_isPlayingBack;
    s.recordTimeStep = m_session.RecordTimeStep();
    s.recordedTime = m_session.RecordedTime();
    s.zeroCalValid = m_session.ZeroCalValid();
    s.hintCountdown = m_hintCountdown;
    if (m_startupIdentification)
        s.linkNotice = "Identifying the instrument...";
    else if (m_session.LateCapturePossible())
        s.linkNotice = "Waiting for the single capture";
    if (m_session.Connected() && !m_isPlayingBack) {
        const qv::LinkHealthLines health = qv::LinkHealthReadout(m_session.Health().Figures());
        s.linkRateText = health.rate;
        s.linkFailuresText = health.failures;
        s.linkAgeText = health.age;
    }
    for (int c = 0; c < qv::kChannelCount; ++c) {
        const ChannelMembers& m = kChannelMembers[c];
        s.channels[c].zeroY = this->*m.zeroY;
        s.channels[c].zeroGrabbed = this->*m.zeroGrabbed;
    }
    s.mathZeroY = m_mathZeroY;
    s.cursorX1 = m_cursorX1;
    s.cursorX2 = m_cursorX2;
    s.cursorY1 = m_cursorY1;
    s.cursorY2 = m_cursorY2;
    s.mathZeroGrabbed = m_mathZeroGrabbed;
    s.triggerLevelGrabbed = m_triggerLevelGrabbed;
    s.hOffsetGrabbed = m_hOffsetGrabbed;
    s.cursorX1Grabbed = m_cursorX1Grabbed;
    s.cursorX2Grabbed = m_cursorX2Grabbed;
    s.cursorY1Grabbed = m_cursorY1Grabbed;
    s.cursorY2Grabbed = m_cursorY2Grabbed;
    s.pageLeftPressed = m_pageLeftPressed;
    s.pageRightPressed = m_pageRightPressed;

    std::array<qv::ChannelMeasurements, qv::kChannelCount> measured;
    qv::SpectrumWindow window = qv::SpectrumWindow::Rectangular;
    {
        std::lock_guard<std::mutex> lock(m_session.StoreMutex());
        const qv::BlockStore& store = m_session.Store();
        // A log being played back set the controls to its own settings.
        if (store.settingsValid && !s.isPlayingBack)
            qv::LabelWithBlockSettings(s, {controls[0].volts, controls[1].volts}, m_timeBaseChoice, store.settings);
        for (int c = 0; c < qv::kChannelCount; ++c) measured[c] = store.channels[c].measurements;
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
    }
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

    s.colours = ReadDisplayColours();
    const qv::NamedColours defaults;
    s.named.grey = qv::Named("GREY", defaults.grey);
    s.named.gray = qv::Named("GRAY", defaults.gray);
    s.named.red = qv::Named("RED", defaults.red);
    s.named.white = qv::Named("WHITE", defaults.white);
    return s;
}

qv::ScreenMouseState OrvelFrame::ReadScreenMouseState() const {
    qv::ScreenMouseState st;
    const auto controls = Channels();
    for (int c = 0; c < qv::kChannelCount; ++c) {
        const ChannelMembers& m = kChannelMembers[c];
        qv::MouseChannel& ch = st.channels[c];
        ch.zeroY = this->*m.zeroY;
        ch.zeroGrabbed = this->*m.zeroGrabbed;
        ch.markerRect = qv::ToHit(this->*m.markerRect);
        ch.invert = controls[c].invert->GetValue();
    }
    st.mathZeroY = m_mathZeroY;
    st.triggerLevel = m_panel.trigger.level;
    st.cursorX1 = m_cursorX1;
    st.cursorX2 = m_cursorX2;
    st.cursorY1 = m_cursorY1;
    st.cursorY2 = m_cursorY2;
    st.hOffset = m_hOffset;
    st.hOffsetFine = m_hOffsetFine;
    st.mathZeroGrabbed = m_mathZeroGrabbed;
    st.triggerLevelGrabbed = m_triggerLevelGrabbed;
    st.cursorY1Grabbed = m_cursorY1Grabbed;
    st.cursorY2Grabbed = m_cursorY2Grabbed;
    st.cursorX1Grabbed = m_cursorX1Grabbed;
    st.cursorX2Grabbed = m_cursorX2Grabbed;
    st.hOffsetGrabbed = m_hOffsetGrabbed;
    st.pageRightPressed = m_pageRightPressed;
    st.pageLeftPressed = m_pageLeftPressed;
    st.isDragging = m_isDragging;
    st.mouseX = m_mouseX;
    st.mouseY = m_mouseY;
    st.dragAnchorX = m_dragAnchorX;
    st.dragAnchorY = m_dragAnchorY;
    st.mathMarkerRect = qv::ToHit(m_mathMarkerRect);
    st.triggerMarkerRect = qv::ToHit(m_triggerMarkerRect);
    st.cursorY1Rect = qv::ToHit(m_cursorY1Rect);
    st.cursorY2Rect = qv::ToHit(m_cursorY2Rect);
    st.cursorX1Rect = qv::ToHit(m_cursorX1Rect);
    st.cursorX2Rect = qv::ToHit(m_cursorX2Rect);
    st.hOffsetRect = qv::ToHit(m_hOffsetRect);
    st.pageRightRect = qv::ToHit(m_pageRightRect);
    st.pageLeftRect = qv::ToHit(m_pageLeftRect);
    st.triggerSource = qv::ByteOf(m_panel.trigger.source);
    st.screenPairs = m_screenPairs;
    return st;
}

void OrvelFrame::WriteScreenMouseState(const qv::ScreenMouseState& st) {
    for (int c = 0; c < qv::kChannelCount; ++c) {
        const ChannelMembers& m = kChannelMembers[c];
        this->*m.zeroY = st.channels[c].zeroY;
        this->*m.zeroGrabbed = st.channels[c].zeroGrabbed;
    }
    m_mathZeroY = st.mathZeroY;
    m_panel.trigger.level = st.triggerLevel;
    m_cursorX1 = st.cursorX1;
    m_cursorX2 = st.cursorX2;
    m_cursorY1 = st.cursorY1;
    m_cursorY2 = st.cursorY2;
    m_hOffset = st.hOffset;
    m_hOffsetFine = st.hOffsetFine;
    m_mathZeroGrabbed = st.mathZeroGrabbed;
    m_triggerLevelGrabbed = st.triggerLevelGrabbed;
    m_cursorY1Grabbed = st.cursorY1Grabbed;
    m_cursorY2Grabbed = st.cursorY2Grabbed;
    m_cursorX1Grabbed = st.cursorX1Grabbed;
    m_cursorX2Grabbed = st.cursorX2Grabbed;
    m_hOffsetGrabbed = st.hOffsetGrabbed;
    m_pageRightPressed = st.pageRightPressed;
    m_pageLeftPressed = st.pageLeftPressed;
    m_mouseX = st.mouseX;
    m_mouseY = st.mouseY;
    m_dragAnchorX = st.dragAnchorX;
    m_dragAnchorY = st.dragAnchorY;
    // Set last: the redraw thread paces itself on this flag.
    m_isDragging = st.isDragging;
}

void OrvelFrame::StoreHitRects(const qv::ScreenHitRects& r) {
    auto store = [](ScreenRect& into, const std::optional<qv::HitRect>& drawn) {
        if (drawn) into = qv::ToScreen(*drawn);
    };
    for (int c = 0; c < qv::kChannelCount; ++c) store(this->*kChannelMembers[c].markerRect, r.channelMarkers[c]);
    store(m_mathMarkerRect, r.mathMarker);
    store(m_triggerMarkerRect, r.triggerMarker);
    store(m_hOffsetRect, r.hOffset);
    store(m_pageRightRect, r.pageRight);
    store(m_pageLeftRect, r.pageLeft);
    store(m_cursorX1Rect, r.cursorX1);
    store(m_cursorX2Rect, r.cursorX2);
    store(m_cursorY1Rect, r.cursorY1);
    store(m_cursorY2Rect, r.cursorY2);
}

