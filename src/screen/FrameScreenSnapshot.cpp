/*
 * Gathers what a render needs from the window's controls and members, and carries the mouse
 * handling's state between the window and a plain struct. TakeScreenSnapshot works in steps that
 * build on one another: panel settings and captions, plain members, then the block's own settings,
 * samples and spectra under the data lock, and last the tones and measurements derived from those
 * copies. ReadScreenMouseState copies positions, drag flags and hit rectangles out of the window;
 * WriteScreenMouseState returns the positions and flags but no rectangles. Those come from a
 * render, through StoreHitRects.
 */
#include "screen/FrameScreenSnapshot.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <vector>

#include "dsp/BlockMeasurements.h"
#include "dsp/Decoding.h"
#include "dsp/SpectrumWindow.h"
#include "mainwindow/OrvelFrame.h"
#include "panel/PanelSteps.h"
#include "recording/LogPlayback.h"
#include "screen/ReadoutText.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenWindow.h"
#include "screen/SnapshotPanel.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

std::string SelectedText(const wxChoice* c) { return c->GetStringSelection().utf8_string(); }
std::string Label(const wxButton* b) { return b->GetLabel().utf8_string(); }
// The index may come from a data block instead of the control, so it is checked against the list:
// -1 or one past the end gives an empty text and never reaches GetString.
std::string EntryText(const wxChoice* c, int index) {
    if (index < 0 || index >= static_cast<int>(c->GetCount())) return std::string();
    return c->GetString(static_cast<unsigned>(index)).utf8_string();
}

// The readouts of a live block describe it, not the controls: volts, time
// base, coupling and trigger as the block was taken.
void LabelWithBlockSettings(ScreenSnapshot& s, const OrvelFrame& f, const SettingsFrameInput& b) {
    // The controls serve here only as lists of entry texts. Which entry is taken comes from the
    // block, so a knob turned after the block was taken does not change its readout.
    const auto controls = f.Channels();
    for (int c = 0; c < kChannelCount; ++c) {
        ScreenChannel& ch = s.channels[c];
        ch.voltsSelection = b.channels[c].voltsIndex;
        ch.voltsText = EntryText(controls[c].volts, b.channels[c].voltsIndex);
        // The block stores DC coupling and the snapshot AC coupling, hence the negation.
        ch.acCoupling = !b.channels[c].dcCoupling;
    }
    s.timeBaseSelection = b.timeBaseIndex;
    s.timeBaseText = EntryText(f.m_timeBaseChoice, b.timeBaseIndex);
    s.triggerRising = b.risingEdge;
    // This replaces the caption read from the trigger button, so the source name has to be
    // translated here.
    s.triggerSourceLabel = wxGetTranslation(TriggerSourceLabel(b.triggerSource)).utf8_string();
}

// The fallback is used both when the toolkit has no colour database and when the database does not
// know the name.
Rgb Named(const char* name, Rgb fallback) {
    const wxColour c = wxTheColourDatabase ? wxTheColourDatabase->Find(name) : wxColour();
    return c.IsOk() ? Rgb{c.Red(), c.Green(), c.Blue()} : fallback;
}

// The last field is true only for a rectangle with a real area, so a marker whose rectangle still
// has no width or height is told apart from one that was drawn. ToScreen drops that flag, and the
// next ToHit works it out again from the size.
HitRect ToHit(const ScreenRect& r) { return HitRect{r.x, r.y, r.width, r.height, r.width > 0 && r.height > 0}; }
ScreenRect ToScreen(const HitRect& r) { return ScreenRect{r.x, r.y, r.width, r.height}; }

// Rows follow the numeric order of Measurement, the same order in which FillMeasurementPanel adds
// the labels. The two loops must stay alike, or figures end up beside the wrong label.
std::vector<std::string> MeasurementColumn(const ChannelMeasurements& m) {
    std::vector<std::string> column;
    for (int i = 0; i < kMeasurementCount; ++i) column.push_back(FormatMeasurement(m, static_cast<Measurement>(i)));
    return column;
}

// A played-back log is measured over the samples on screen, at the pair
// time of its time base; only those pairs are read from the log.
ChannelMeasurements MeasureLogWindow(const ScreenSnapshot& s, const std::vector<int>& window, int voltsIndex,
                                     int firmware, const int* zeroOffsets) {
    // No samples on screen, or no log at all, gives default measurements.
    if (window.empty()) return ChannelMeasurements{};
    const ChannelConversion c = MakeChannelConversion(voltsIndex, firmware, zeroOffsets, true);
    // The ends of the raw range, 0 and 255, are converted just as the log's samples are, so the
    // test can be made on converted values. A single sample equal to either end marks the whole
    // window as over range.
    const int low = ConvertSample(c, 0), high = ConvertSample(c, 255);
    const bool overRange = std::any_of(window.begin(), window.end(), [&](int v) { return v == low || v == high; });
    return MeasurePixels(window.data(), window.size(), voltsIndex, RecordTimeStep(s.timeBaseSelection) * 1e-6,
                         overRange);
}

// The peaks read as tones, under the window the spectra were taken with,
// and the view the user chose for them.
void FillSpectrumView(ScreenSnapshot& s, const ViewOptions& options, SpectrumWindow window) {
    // Channels that are off are handled too. The search starts from ch.fftPeak and reads
    // ch.spectrum, so both must have been copied into the snapshot before this runs.
    for (ScreenChannel& ch : s.channels) {
        const SpectrumTone tone = EstimateTone(window, ch.spectrum.data(), 256, ch.fftPeak);
        ch.peakBin = tone.bin;
        ch.peakMagnitude = tone.magnitude;
    }
    // The scale is for a transform of 512 points, twice the 256 bins searched above, and must be
    // asked for with the same window as the tones.
    s.spectrumAmplitudeScale = WindowAmplitudeScale(window, 512);
    s.spectrumBins = SpectrumBandBins(options.spectrumBand);
    s.spectrumDecibels = options.spectrumDecibels;
}

// The live measurements come in by value. During playback they are replaced by ones made from the
// log; otherwise they are used as they are.
void FillMeasurementPanel(ScreenSnapshot& s, const OrvelFrame& f,
                          std::array<ChannelMeasurements, kChannelCount> measured) {
    if (s.isPlayingBack) {
        std::array<std::vector<int>, kChannelCount> windows;
        if (s.playback) {
            const int pairs = ScreenPairs(s.timeBaseSelection, true);
            const ScreenWindow w = PlaybackWindow(s.playback->Count(), pairs, s.hOffset, s.hOffsetFine);
            // One pair more than the screen's count is read when the log has it, and never a
            // negative number. If pairs were 250, a log with 1000 available would give 251, one
            // with 100 would give 100, and an empty one 0.
            const int count = std::max(std::min(w.available, pairs + 1), 0);
            // Both buffers get their full size first, because Read is handed bare pointers and the
            // count.
            for (std::vector<int>& window : windows) window.resize(static_cast<std::size_t>(count));
            if (count > 0) s.playback->Read(w.start, count, windows[0].data(), windows[1].data());
        }
        for (int c = 0; c < kChannelCount; ++c)
            measured[c] = MeasureLogWindow(s, windows[c], s.channels[c].voltsSelection, f.m_firmwareVersion,
                                           f.*OrvelFrame::kChannelMembers[c].zeroOffsets);
    }
    // This is stored before the early return below, so the over-range flags are right even while
    // the panel is hidden.
    for (int c = 0; c < kChannelCount; ++c) s.channels[c].overRange = measured[c].overRange;
    s.measurementsShown = f.m_viewOptions.measurements;
    if (!s.measurementsShown) return;
    for (int i = 0; i < kMeasurementCount; ++i) s.measurements.labels.push_back(MeasurementLabel(static_cast<Measurement>(i)));
    // A channel that is off keeps an empty column, which the panel takes as not shown.
    for (int c = 0; c < kChannelCount; ++c)
        if (s.channels[c].on) s.measurements.columns[c] = MeasurementColumn(measured[c]);
}

}  // namespace

// Everything is copied except the playback, which is a bare pointer to the window's own object.
// The snapshot must therefore not be used after m_playback is reset; RenderScreen does that only
// once the render is over.
ScreenSnapshot TakeScreenSnapshot(OrvelFrame& f) {
    ScreenSnapshot s;
    // This goes first so that the more particular assignments below have the last word.
    SetSnapshotPanel(s, f.ReadFrontPanel());
    // The hidden partners are drawn as they stand.
    s.cursorX2On = f.m_cursorX2Toggle->GetValue();
    s.cursorY2On = f.m_cursorY2Toggle->GetValue();
    const auto controls = f.Channels();
    // These texts show the controls as they stand now. For a live block with valid settings,
    // LabelWithBlockSettings overwrites the volts, time base and trigger texts further down.
    for (int c = 0; c < kChannelCount; ++c) s.channels[c].voltsText = SelectedText(controls[c].volts);
    s.timeBaseText = SelectedText(f.m_timeBaseChoice);
    s.triggerSourceLabel = Label(f.m_triggerSourceButton);
    s.mathFunctionLabel = Label(f.m_mathFunctionButton);
    s.cursorChannelLabel = Label(f.m_cursorChannelButton);
    s.courierFace = wxGetTranslation("Courier New").utf8_string();

    s.hOffset = f.m_hOffset;
    s.hOffsetFine = f.m_hOffsetFine;
    s.isRecording = f.m_isRecording;
    s.isPlayingBack = f.m_isPlayingBack;
    s.recordTimeStep = f.m_recordTimeStep;
    s.recordedTime = f.m_recordedTime;
    s.zeroCalValid = f.m_zeroCalValid;
    s.hintCountdown = f.m_hintCountdown;
    // Identification at startup takes precedence over a late capture; with neither, no notice is
    // set.
    if (f.m_startupIdentification)
        s.linkNotice = "Identifying the instrument...";
    else if (f.LateCapturePossible())
        s.linkNotice = "Waiting for the single capture";
    // Without a connection, or while a log is played, the three link texts are not filled in.
    if (f.m_isConnected && !f.m_isPlayingBack) {
        const qv::LinkHealthLines health = qv::LinkHealthReadout(f.m_linkHealth.Figures());
        s.linkRateText = health.rate;
        s.linkFailuresText = health.failures;
        s.linkAgeText = health.age;
    }
    for (int c = 0; c < kChannelCount; ++c) {
        // kChannelMembers holds pointers to members, so f.*m.zeroY reads the field of channel c in
        // this window and one loop serves all channels.
        const OrvelFrame::ChannelMembers& m = OrvelFrame::kChannelMembers[c];
        s.channels[c].zeroY = f.*m.zeroY;
        s.channels[c].zeroGrabbed = f.*m.zeroGrabbed;
    }
    s.mathZeroY = f.m_mathZeroY;
    s.cursorX1 = f.m_cursorX1;
    s.cursorX2 = f.m_cursorX2;
    s.cursorY1 = f.m_cursorY1;
    s.cursorY2 = f.m_cursorY2;
    s.mathZeroGrabbed = f.m_mathZeroGrabbed;
    s.triggerLevelGrabbed = f.m_triggerLevelGrabbed;
    s.hOffsetGrabbed = f.m_hOffsetGrabbed;
    s.cursorX1Grabbed = f.m_cursorX1Grabbed;
    s.cursorX2Grabbed = f.m_cursorX2Grabbed;
    s.cursorY1Grabbed = f.m_cursorY1Grabbed;
    s.cursorY2Grabbed = f.m_cursorY2Grabbed;
    s.pageLeftPressed = f.m_pageLeftPressed;
    s.pageRightPressed = f.m_pageRightPressed;

    // Both are declared outside the locked block, so the slower work on them can wait until the
    // lock is released.
    std::array<ChannelMeasurements, kChannelCount> measured;
    SpectrumWindow window = SpectrumWindow::Rectangular;
    {
        // The block's settings, measurements, samples, spectra, window and roll position are
        // copied under one lock, so that labels and data describe the same block. Nothing is drawn
        // or computed from the samples while it is held.
        std::lock_guard<std::mutex> lock(f.m_dataMutex);
        // A log being played back set the controls to its own settings.
        if (f.m_blockSettingsValid && !s.isPlayingBack) LabelWithBlockSettings(s, f, f.m_blockSettings);
        for (int c = 0; c < kChannelCount; ++c) measured[c] = f.m_channelData[c].measurements;
        // Only live data of a fast time base is reconstructed.
        if (!s.isPlayingBack && StretchFactor(s.timeBaseSelection) > 1) {
            // Tells whether a channel that is on was traced in the given way. It is asked once for
            // each kind, since the channels may differ and the text depends on both answers.
            auto made = [&](FastTrace t) {
                for (int c = 0; c < kChannelCount; ++c)
                    if (s.channels[c].on && f.m_channelData[c].trace == t) return true;
                return false;
            };
            s.fastTraceText = FastTraceText(made(FastTrace::Equivalent), made(FastTrace::Interpolated));
        }
        for (int c = 0; c < kChannelCount; ++c) {
            const OrvelFrame::ChannelData& shown = f.m_channelData[c];
            ScreenChannel& ch = s.channels[c];
            // std::copy checks no lengths: the snapshot's arrays must be at least as long as the
            // window's, so a change of size has to be made in both.
            std::copy(std::begin(shown.samples), std::end(shown.samples), ch.data.begin());
            std::copy(std::begin(shown.spectrum), std::end(shown.spectrum), ch.spectrum.begin());
            ch.fftPeak = shown.peak;
        }
        window = static_cast<SpectrumWindow>(f.m_spectrumWindow);
        s.rollPos = f.m_rollPos;
    }
    // From here on only the snapshot's own copies are used, so the data lock is no longer needed.
    FillSpectrumView(s, f.m_viewOptions, window);
    // The playback arrays belong to the GUI thread, like this render.
    s.playback = f.m_playback.get();
    // This reads s.playback, the horizontal offsets, the time base and each channel's on state, so
    // it must follow all of them.
    FillMeasurementPanel(s, f, measured);

    s.colours = f.ReadDisplayColours();
    // A default is used only for a name the toolkit cannot supply.
    const NamedColours defaults;
    s.named.grey = Named("GREY", defaults.grey);
    s.named.gray = Named("GRAY", defaults.gray);
    s.named.red = Named("RED", defaults.red);
    s.named.white = Named("WHITE", defaults.white);
    return s;
}

// The invert states, hit rectangles, trigger source and screenPairs go this way only: the mouse
// handling may read them, but changes to them are not written back.
ScreenMouseState ReadScreenMouseState(const OrvelFrame& f) {
    ScreenMouseState st;
    const auto controls = f.Channels();
    for (int c = 0; c < kChannelCount; ++c) {
        const OrvelFrame::ChannelMembers& m = OrvelFrame::kChannelMembers[c];
        MouseChannel& ch = st.channels[c];
        ch.zeroY = f.*m.zeroY;
        ch.zeroGrabbed = f.*m.zeroGrabbed;
        ch.markerRect = ToHit(f.*m.markerRect);
        ch.invert = controls[c].invert->GetValue();
    }
    st.mathZeroY = f.m_mathZeroY;
    st.triggerLevel = f.m_triggerLevel;
    st.cursorX1 = f.m_cursorX1;
    st.cursorX2 = f.m_cursorX2;
    st.cursorY1 = f.m_cursorY1;
    st.cursorY2 = f.m_cursorY2;
    st.hOffset = f.m_hOffset;
    st.hOffsetFine = f.m_hOffsetFine;
    st.mathZeroGrabbed = f.m_mathZeroGrabbed;
    st.triggerLevelGrabbed = f.m_triggerLevelGrabbed;
    st.cursorY1Grabbed = f.m_cursorY1Grabbed;
    st.cursorY2Grabbed = f.m_cursorY2Grabbed;
    st.cursorX1Grabbed = f.m_cursorX1Grabbed;
    st.cursorX2Grabbed = f.m_cursorX2Grabbed;
    st.hOffsetGrabbed = f.m_hOffsetGrabbed;
    st.pageRightPressed = f.m_pageRightPressed;
    st.pageLeftPressed = f.m_pageLeftPressed;
    st.isDragging = f.m_isDragging;
    st.mouseX = f.m_mouseX;
    st.mouseY = f.m_mouseY;
    st.dragAnchorX = f.m_dragAnchorX;
    st.dragAnchorY = f.m_dragAnchorY;
    st.mathMarkerRect = ToHit(f.m_mathMarkerRect);
    st.triggerMarkerRect = ToHit(f.m_triggerMarkerRect);
    st.cursorY1Rect = ToHit(f.m_cursorY1Rect);
    st.cursorY2Rect = ToHit(f.m_cursorY2Rect);
    st.cursorX1Rect = ToHit(f.m_cursorX1Rect);
    st.cursorX2Rect = ToHit(f.m_cursorX2Rect);
    st.hOffsetRect = ToHit(f.m_hOffsetRect);
    st.pageRightRect = ToHit(f.m_pageRightRect);
    st.pageLeftRect = ToHit(f.m_pageLeftRect);
    st.triggerSource = f.m_triggerSource;
    st.screenPairs = f.m_screenPairs;
    return st;
}

// Each field here is stored unconditionally, so the state should start from ReadScreenMouseState
// of the same window. One built from defaults would reset the offsets and cursors and let go of a
// marker being dragged.
void WriteScreenMouseState(OrvelFrame& f, const ScreenMouseState& st) {
    for (int c = 0; c < kChannelCount; ++c) {
        const OrvelFrame::ChannelMembers& m = OrvelFrame::kChannelMembers[c];
        f.*m.zeroY = st.channels[c].zeroY;
        f.*m.zeroGrabbed = st.channels[c].zeroGrabbed;
    }
    f.m_mathZeroY = st.mathZeroY;
    f.m_triggerLevel = st.triggerLevel;
    f.m_cursorX1 = st.cursorX1;
    f.m_cursorX2 = st.cursorX2;
    f.m_cursorY1 = st.cursorY1;
    f.m_cursorY2 = st.cursorY2;
    f.m_hOffset = st.hOffset;
    f.m_hOffsetFine = st.hOffsetFine;
    f.m_mathZeroGrabbed = st.mathZeroGrabbed;
    f.m_triggerLevelGrabbed = st.triggerLevelGrabbed;
    f.m_cursorY1Grabbed = st.cursorY1Grabbed;
    f.m_cursorY2Grabbed = st.cursorY2Grabbed;
    f.m_cursorX1Grabbed = st.cursorX1Grabbed;
    f.m_cursorX2Grabbed = st.cursorX2Grabbed;
    f.m_hOffsetGrabbed = st.hOffsetGrabbed;
    f.m_pageRightPressed = st.pageRightPressed;
    f.m_pageLeftPressed = st.pageLeftPressed;
    f.m_mouseX = st.mouseX;
    f.m_mouseY = st.mouseY;
    f.m_dragAnchorX = st.dragAnchorX;
    f.m_dragAnchorY = st.dragAnchorY;
    // Set last: the redraw thread paces itself on this flag.
    f.m_isDragging = st.isDragging;
}

// Hit rectangles a render recorded; the others keep their old values.
void StoreHitRects(OrvelFrame& f, const ScreenHitRects& r) {
    // The rectangle, not the flag, is what the window keeps; an element that was not drawn has an
    // empty optional here.
    auto store = [](ScreenRect& into, const std::optional<HitRect>& drawn) {
        if (drawn) into = ToScreen(*drawn);
    };
    // channelMarkers and kChannelMembers are indexed by the same channel number and must keep the
    // same order.
    for (int c = 0; c < kChannelCount; ++c) store(f.*OrvelFrame::kChannelMembers[c].markerRect, r.channelMarkers[c]);
    store(f.m_mathMarkerRect, r.mathMarker);
    store(f.m_triggerMarkerRect, r.triggerMarker);
    store(f.m_hOffsetRect, r.hOffset);
    store(f.m_pageRightRect, r.pageRight);
    store(f.m_pageLeftRect, r.pageLeft);
    store(f.m_cursorX1Rect, r.cursorX1);
    store(f.m_cursorX2Rect, r.cursorX2);
    store(f.m_cursorY1Rect, r.cursorY1);
    store(f.m_cursorY2Rect, r.cursorY2);
}

}  // namespace qv
