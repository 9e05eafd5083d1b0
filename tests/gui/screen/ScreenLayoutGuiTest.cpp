// The scope screen's texts and handles do not collide, at the program's own
// fonts: over every time base and every state of the labels (channels,
// trigger, math, cursors, the fast trace's note, V/div), with the
// measurement panel, the spectra's dBV scale, the recording clock and the
// playback view, with and without a banner:
// - every text stays inside the box it is drawn in (or is shortened to),
//   and crosses no other frame;
// - no two texts overlap;
// - nothing but the graticule and the traces is drawn under a banner;
// - at the start places no cursor handle stands on a marker;
// - the playback view draws no trigger marker or level line.
// QV_LAYOUT_SHOTS=FOLDER also saves the states' pictures there.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/Measurements.h"
#include "dsp/Reconstruction.h"
#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelScreenPixels.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"
#include "panel/PanelSteps.h"
#include "screen/ReadoutText.h"
#include "screen/RecordingSurface.h"
#include "screen/Readouts.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenStyle.h"
#include "screen/StatisticsPanel.h"

namespace {

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x < x1, y0 <= y < y1
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Meets(const Box& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

std::string Describe(const Box& b) {
    std::ostringstream o;
    o << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
    return o.str();
}

// Records what is drawn, with each text's inked pixels as the screen's own
// text engine lays them out; measures texts as the screen does.
class MeasuringSurface : public qv::RecordingSurface {
public:
    struct Text {
        std::string text;
        Box ink;
        std::size_t order;  // its place among the primitives
    };

    void SetFont(const qv::FontSpec& font) override {
        m_font = font;
        RecordingSurface::SetFont(font);
    }
    void DrawText(const std::string& text, int x, int y) override {
        const qv::TextImage& image = Image(text);
        Box ink{image.width, image.height, -1, -1};
        for (int row = 0; row < image.height; ++row)
            for (int col = 0; col < image.width; ++col)
                if (image.coverage[static_cast<std::size_t>(row) * image.width + col] > 96) {
                    ink.x0 = std::min(ink.x0, col);
                    ink.y0 = std::min(ink.y0, row);
                    ink.x1 = std::max(ink.x1, col + 1);
                    ink.y1 = std::max(ink.y1, row + 1);
                }
        texts.push_back({text, Box{ink.x0 + x, ink.y0 + y, ink.x1 + x, ink.y1 + y}, Primitives().size()});
        RecordingSurface::DrawText(text, x, y);
    }
    int TextWidth(const std::string& text) override { return Image(text).advance; }

    std::vector<Text> texts;

private:
    const qv::TextImage& Image(const std::string& text) {
        const std::string key = m_font.face + "|" + std::to_string(m_font.pointSize) + (m_font.bold ? "b" : "") + "|" + text;
        auto it = s_cache.find(key);
        if (it == s_cache.end()) it = s_cache.emplace(key, m_rasteriser.Rasterise(m_font, text)).first;
        return it->second;
    }
    qv::FontSpec m_font;
    qv::WxTextRasteriser m_rasteriser;
    static std::map<std::string, qv::TextImage> s_cache;
};
std::map<std::string, qv::TextImage> MeasuringSurface::s_cache;

// A log of a slow sine on both channels for the playback states.
class SineLog : public qv::PlaybackSamples {
public:
    int Count() const override { return 20000; }
    void Read(int start, int n, int* ch1, int* ch2) const override {
        for (int i = 0; i < n; ++i) {
            ch1[i] = static_cast<int>(std::lround(60 * std::sin(0.05 * (start + i))));
            ch2[i] = -ch1[i] / 2;
        }
    }
};

// The faults one render shows.
std::vector<std::string> Collisions(const qv::ScreenSnapshot& snap, const MeasuringSurface& s,
                                    const qv::RenderResult& result) {
    std::vector<std::string> faults;
    const auto& prims = s.Primitives();
    // The frames drawn (markers, handles, boxes, the panel) and the banner's
    // band, from the pen that draws it.
    struct Frame {
        Box outer, inner;
        std::size_t order;
    };
    std::vector<Frame> frames;
    std::vector<std::pair<Box, std::size_t>> banners;
    Box panel;
    std::size_t panelOrder = 0;
    for (std::size_t i = 0; i < prims.size(); ++i) {
        const qv::Primitive& p = prims[i];
        if (p.kind == qv::Primitive::Kind::Rectangle) {
            const int w = p.penWidth;
            frames.push_back({Box{p.x1 - w / 2, p.y1 - w / 2, p.x1 + p.x2 + w / 2, p.y1 + p.y2 + w / 2},
                              Box{p.x1 + w, p.y1 + w, p.x1 + p.x2 - w, p.y1 + p.y2 - w}, i});
            // Either measurement panel: drawn over a black ground.
            if (p.y1 >= qv::kMeasurementPanelY &&
                ((p.x1 == qv::kMeasurementPanelX && p.x2 == qv::kMeasurementPanelWidth) ||
                 (p.x1 == qv::kStatisticsPanelX && p.x2 == qv::kStatisticsPanelWidth))) {
                panel = frames.back().outer;
                panelOrder = i;
            }
        }
        if (p.kind == qv::Primitive::Kind::Line && p.penWidth == qv::kBannerPenWidth) {
            // The round pen's spot: half its width either side (the even
            // width's extra pixel above and left).
            const int h = p.penWidth / 2, after = p.penWidth % 2 ? h + 1 : h;
            banners.push_back({Box{std::min(p.x1, p.x2) - h, p.y1 - h, std::max(p.x1, p.x2) + after, p.y1 + after}, i});
        }
    }
    // A banner's own text is the next text after its bar.
    auto bannerText = [&](const MeasuringSurface::Text& t) {
        for (const auto& [band, order] : banners) {
            std::size_t next = prims.size();
            for (const auto& u : s.texts)
                if (u.order > order) { next = std::min(next, u.order); }
            if (t.order == next) return true;
        }
        return false;
    };
    // What the panel's black ground hides when it is drawn later.
    auto hidden = [&](const Box& b, std::size_t order) {
        return !panel.Empty() && order < panelOrder && b.Inside(panel);
    };
    // The zero markers' tags share the centre line at the start and stand
    // on one another until the user drags them apart.
    auto zeroTag = [](const MeasuringSurface::Text& t) {
        return t.ink.x0 >= 520 && t.ink.x1 <= 550 && (t.text == "CH1" || t.text == "CH2" || t.text == "Math");
    };
    const Box picture{0, 0, qv::kScreenUnitsWidth, qv::kScreenUnitsHeight};
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
        const auto& t = s.texts[i];
        if (t.ink.Empty() || hidden(t.ink, t.order)) continue;
        if (!t.ink.Inside(picture)) faults.push_back("\"" + t.text + "\" leaves the picture at " + Describe(t.ink));
        if (bannerText(t)) {
            // On its bar, which covers the graticule's edge.
            bool onBar = false;
            for (const auto& [band, order] : banners) onBar = onBar || (t.ink.x0 >= band.x0 && t.ink.x1 <= band.x1);
            if (!onBar) faults.push_back("\"" + t.text + "\" " + Describe(t.ink) + " runs off its banner");
            continue;
        }
        for (const Frame& f : frames) {
            if (f.outer.Meets(t.ink) && !t.ink.Inside(f.inner) && !hidden(f.outer, f.order))
                faults.push_back("\"" + t.text + "\" " + Describe(t.ink) + " crosses the frame " + Describe(f.outer));
        }
        for (std::size_t j = i + 1; j < s.texts.size(); ++j) {
            const auto& u = s.texts[j];
            if (u.ink.Empty() || hidden(u.ink, u.order) || (zeroTag(t) && zeroTag(u))) continue;
            if (t.ink.Meets(u.ink))
                faults.push_back("\"" + t.text + "\" " + Describe(t.ink) + " runs into \"" + u.text + "\" " +
                                 Describe(u.ink));
        }
        for (const auto& [band, order] : banners)
            if (band.Meets(t.ink))
                    faults.push_back("\"" + t.text + "\" " + Describe(t.ink) + " under the banner " + Describe(band));
    }
    // A handle, marker or arrow the panel covers in part.
    for (const Frame& f : frames)
        if (f.order < panelOrder && f.outer.Meets(panel) && !f.outer.Inside(panel) && f.outer.x1 - f.outer.x0 <= 30)
            faults.push_back("a frame " + Describe(f.outer) + " partly under the panel " + Describe(panel));
    for (const Frame& f : frames)
        for (const auto& [band, order] : banners)
            if (band.Meets(f.outer) && !hidden(f.outer, f.order) && !(f.outer.x1 - f.outer.x0 > 400))  // the graticule
                faults.push_back("a frame " + Describe(f.outer) + " under the banner " + Describe(band));
    if (snap.isPlayingBack && snap.triggerSource < qv::kChannelCount) {
        if (result.rects.triggerMarker) faults.push_back("the trigger marker in playback");
        for (const auto& t : s.texts)
            if (t.text == "TRIG") faults.push_back("the trigger's tag in playback");
        const qv::ScreenChannel& source = snap.channels[snap.triggerSource];
        const int row = qv::TriggerRow(source.zeroY, snap.triggerLevel, source.invert);
        const bool cursorRow = (snap.cursorYOn && row == snap.cursorY1) || (snap.cursorY2On && row == snap.cursorY2);
        for (const qv::Primitive& p : prims)
            if (!cursorRow && p.kind == qv::Primitive::Kind::Line &&
                p.colour == snap.colours[qv::DisplayColour::Trigger] && p.x1 == 10 && p.x2 == 509 && p.y1 == row &&
                p.y2 == row)
                faults.push_back("the trigger level line in playback");
    }
    return faults;
}

// One state of the labels, applied to a snapshot.
struct LabelState {
    const char* name;
    std::function<void(qv::ScreenSnapshot&, int)> apply;  // with a variant number
};

std::vector<float> Spectrum() {
    std::vector<float> v(256, 1.0f);
    v[20] = 900.0f;
    v[21] = 400.0f;
    return v;
}

class ScreenLayout : public qvtest::FrameTest {
protected:
    // The start snapshot with data on both channels, the panel's texts and
    // the labels of the controls.
    qv::ScreenSnapshot Base() {
        Probe(frame).m_viewOptions.measurements = true;
        qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
        Probe(frame).m_viewOptions.measurements = false;
        for (int c = 0; c < qv::kChannelCount; ++c) {
            for (std::size_t i = 0; i < s.channels[c].data.size(); ++i)
                s.channels[c].data[i] = static_cast<int>(std::lround((c ? 30 : 70) * std::sin(0.08 * i)));
            const std::vector<float> spectrum = Spectrum();
            std::copy(spectrum.begin(), spectrum.end(), s.channels[c].spectrum.begin());
            s.channels[c].fftPeak = 20;
            s.channels[c].peakBin = 20.3;
            s.channels[c].peakMagnitude = 900;
        }
        // The widest figures the panel shows.
        qv::ChannelMeasurements m;
        m.maximum = -12.34;
        m.minimum = -19.87;
        m.peakToPeak = 39.2;
        m.mean = -0.0123;
        m.rms = 13.45;
        m.acRms = 0.1234;
        m.frequency = 123456.7;
        m.period = 8.1e-6;
        m.dutyCycle = 0.4567;
        m.riseTime = 0.123;
        m.fallTime = 1.234e-7;
        s.measurements.labels.clear();
        for (int c = 0; c < qv::kChannelCount; ++c) s.measurements.columns[c].clear();
        for (int i = 0; i < qv::kMeasurementCount; ++i) {
            const auto which = static_cast<qv::Measurement>(i);
            s.measurements.labels.push_back(qv::MeasurementLabel(which));
            for (int c = 0; c < qv::kChannelCount; ++c) s.measurements.columns[c].push_back(qv::FormatMeasurement(m, which));
        }
        s.measurementsShown = false;
        // The statistics view of the same figures, with counts in the
        // hundred thousands.
        s.statistics.labels = s.measurements.labels;
        for (int c = 0; c < qv::kChannelCount; ++c)
            for (const std::string& value : s.measurements.columns[c])
                s.statistics.channels[c].push_back({value, value, value, value, "123456"});
        // A connected instrument's link readout.
        s.linkRateText = "10.0 blocks/s";
        s.linkFailuresText = "12 failed reads";
        s.linkAgeText = "block 999+ s old";
        return s;
    }

    std::string VoltsText(int index) const {
        return Probe(frame).m_ch1VoltsChoice->GetString(static_cast<unsigned>(index)).utf8_string();
    }
    std::string TimeText(int index) const {
        return Probe(frame).m_timeBaseChoice->GetString(static_cast<unsigned>(index)).utf8_string();
    }

    // Renders s, notes its faults under its name and saves its picture
    // when asked to.
    void Check(const qv::ScreenSnapshot& s, const std::string& name, std::map<std::string, std::string>& faults) {
        MeasuringSurface surface;
        const qv::RenderResult result = qv::RenderScope(s, surface);
        for (const std::string& f : Collisions(s, surface, result))
            if (!faults.count(f)) faults[f] = name;
        if (const char* folder = std::getenv("QV_LAYOUT_SHOTS")) {
            qv::ScreenPixels pixels(qv::kScreenUnitsWidth, qv::kScreenUnitsHeight);
            qv::RenderScope(s, pixels.Surface());
            std::string file = name;
            for (char& ch : file)
                if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
            pixels.ToBitmap().ConvertToImage().SaveFile(std::string(folder) + "/" + file + ".png", wxBITMAP_TYPE_PNG);
        }
    }
};

TEST_F(ScreenLayout, NothingCollidesInAnyLabelStateAtAnyTimeBase) {
    wxInitAllImageHandlers();
    const qv::ScreenSnapshot base = Base();
    const int voltsCount = static_cast<int>(Probe(frame).m_ch1VoltsChoice->GetCount());
    const char* const triggers[] = {"CH1", "CH2", "Line"};
    const char* const maths[] = {"CH1+CH2", "CH1-CH2", "CH2-CH1"};
    const LabelState states[] = {
        {"start", [](qv::ScreenSnapshot&, int) {}},
        {"everything on", [&](qv::ScreenSnapshot& s, int v) {
             for (auto& ch : s.channels) {
                 ch.acCoupling = ch.invert = ch.fft = ch.overRange = true;
             }
             s.spectrumDecibels = true;
             s.mathOn = true;
             s.mathMode = v % 3;
             s.mathFunctionLabel = maths[v % 3];
             s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
             s.cursorChannel = v % 2;
             s.cursorChannelLabel = v % 2 ? "CH2" : "CH1";
             s.triggerSource = v % 2;
             s.triggerSourceLabel = triggers[v % 2];
             s.triggerRising = true;
             s.measurementsShown = true;
         }},
        {"channels off, Line, math and X cursors", [&](qv::ScreenSnapshot& s, int v) {
             for (auto& ch : s.channels) ch.on = false;
             s.triggerSource = 2;
             s.triggerSourceLabel = triggers[2];
             s.mathOn = true;
             s.mathMode = (v + 1) % 3;
             s.mathFunctionLabel = maths[(v + 1) % 3];
             s.cursorXOn = s.cursorX2On = true;
             s.measurementsShown = true;
         }},
        {"Y cursors, linear spectrum of CH1", [&](qv::ScreenSnapshot& s, int v) {
             s.channels[0].fft = true;
             s.cursorYOn = s.cursorY2On = true;
             s.channels[1].voltsIndex = v % voltsCount;
             s.channels[1].voltsText = VoltsText(v % voltsCount);
             s.triggerSource = 1;
             s.triggerSourceLabel = triggers[1];
         }},
        {"dBV spectra with the panel", [&](qv::ScreenSnapshot& s, int) {
             for (auto& ch : s.channels) ch.fft = true;
             s.spectrumDecibels = true;
             s.measurementsShown = true;
         }},
        {"statistics of CH1, cursors", [&](qv::ScreenSnapshot& s, int) {
             s.channels[1].on = false;
             s.statistics.channels[1].clear();
             s.statisticsShown = true;
             s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
         }},
    };
    // The notes a render may carry: none, each banner, and the clocks.
    struct Note {
        const char* name;
        std::function<void(qv::ScreenSnapshot&)> apply;
    };
    const Note notes[] = {
        {"", [](qv::ScreenSnapshot&) {}},
        {"calibration missing", [](qv::ScreenSnapshot& s) { s.zeroCalValid = false; }},
        {"hint", [](qv::ScreenSnapshot& s) { s.hintCountdown = 3; }},
        {"link notice", [](qv::ScreenSnapshot& s) { s.linkNotice = "Identifying the instrument..."; }},
        {"recording, calibration missing", [](qv::ScreenSnapshot& s) {
             s.isRecording = true;
             s.recordedTime = 1234567890;
             s.zeroCalValid = false;
         }},
        {"recording", [](qv::ScreenSnapshot& s) {
             s.isRecording = true;
             s.recordedTime = 1234567890;
         }},
    };
    const SineLog log;
    std::map<std::string, std::string> faults;
    for (int tb = 0; tb < qv::kTimeBaseIndexCount; ++tb) {
        for (std::size_t st = 0; st < std::size(states); ++st) {
            for (const Note& note : notes) {
                // A log's window inside it: at its far end the POS marker
                // follows the bar to the name box.
                for (bool playback : {false, true}) {
                    // A recording runs only at the slow time bases, never
                    // while a log plays.
                    if (note.name[0] == 'r' && (playback || !qv::RecordingAllowed(tb))) continue;
                    qv::ScreenSnapshot s = base;
                    s.timeBaseSelection = tb;
                    s.timeBaseText = TimeText(tb);
                    states[st].apply(s, tb);
                    note.apply(s);
                    if (playback) {
                        s.isPlayingBack = true;
                        s.playback = &log;
                        s.recordTimeStep = 1000;
                        s.hOffset = 200;
                        // The link's readout is not shown over a log.
                        s.linkRateText = s.linkFailuresText = s.linkAgeText = std::string();
                    } else if (qv::StretchFactor(tb) > 1) {
                        const bool ets = tb % 2 == 0, interp = tb % 3 != 0;
                        s.fastTraceText = qv::FastTraceText(ets || !interp, interp);
                    }
                    std::ostringstream name;
                    name << TimeText(tb) << " " << states[st].name << (note.name[0] ? ", " : "") << note.name
                         << (playback ? ", playback" : "");
                    Check(s, name.str(), faults);
                }
            }
        }
    }
    // Every V/div entry in both channel boxes.
    for (int v = 0; v < voltsCount; ++v) {
        qv::ScreenSnapshot s = base;
        for (auto& ch : s.channels) {
            ch.voltsIndex = v;
            ch.voltsText = VoltsText(v);
            ch.acCoupling = ch.invert = true;
        }
        s.mathOn = true;
        Check(s, "V/div " + VoltsText(v), faults);
    }
    std::string listed;
    for (const auto& [fault, where] : faults) listed += where + ": " + fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " collisions:\n" << listed;
}

// At the places they start at, no handle of a cursor stands on a marker
// (POS, the zero markers, the trigger marker) or on another handle.
TEST_F(ScreenLayout, NoCursorHandleStartsOnAMarker) {
    qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
    s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
    s.mathOn = true;
    qv::RecordingSurface surface;
    const qv::RenderResult r = qv::RenderScope(s, surface);
    const std::pair<const char*, std::optional<qv::HitRect>> marks[] = {
        {"X1", r.rects.cursorX1}, {"X2", r.rects.cursorX2},         {"Y1", r.rects.cursorY1},
        {"Y2", r.rects.cursorY2}, {"POS", r.rects.hOffset},         {"TRIG", r.rects.triggerMarker},
        {"CH1", r.rects.channelMarkers[0]}, {"CH2", r.rects.channelMarkers[1]}, {"Math", r.rects.mathMarker}};
    for (const auto& [name, rect] : marks) ASSERT_TRUE(rect.has_value()) << name << " was drawn";
    auto box = [](const qv::HitRect& h) { return Box{h.x, h.y, h.x + h.width, h.y + h.height}; };
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < std::size(marks); ++j)
            if (i != j)
                EXPECT_FALSE(box(*marks[i].second).Meets(box(*marks[j].second)))
                    << marks[i].first << " " << Describe(box(*marks[i].second)) << " on " << marks[j].first << " "
                    << Describe(box(*marks[j].second));
}

}  // namespace
