#pragma once
// Helpers for reading a recorded screen.
#include <algorithm>
#include <string>
#include <vector>

#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"

namespace qv::test {

using Kind = Primitive::Kind;

struct Recorded {
    RecordingSurface surface;
    RenderResult result;
    const std::vector<Primitive>& all() const { return surface.Primitives(); }
};

inline Recorded Render(const ScreenSnapshot& snap) {
    Recorded r;
    r.result = RenderScope(snap, r.surface);
    return r;
}

template <typename Pred>
std::vector<Primitive> Select(const std::vector<Primitive>& all, Pred pred) {
    std::vector<Primitive> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), pred);
    return out;
}

inline std::vector<Primitive> OfColour(const std::vector<Primitive>& all, Kind kind, Rgb colour, int width) {
    return Select(all, [&](const Primitive& p) {
        return p.kind == kind && p.colour == colour && p.penWidth == width;
    });
}

inline const Primitive* FindText(const std::vector<Primitive>& all, const std::string& text) {
    for (const Primitive& p : all)
        if (p.kind == Kind::Text && p.text == text) return &p;
    return nullptr;
}

inline std::vector<Primitive> TextsAt(const std::vector<Primitive>& all, int x, int y) {
    return Select(all, [&](const Primitive& p) { return p.kind == Kind::Text && p.x1 == x && p.y1 == y; });
}

// A snapshot with only what a test turns on: no channels, no strip extras.
inline ScreenSnapshot Quiet() {
    ScreenSnapshot s;
    s.channels[0].on = s.channels[1].on = false;
    return s;
}

// Colours that set the traces apart from each other and from the markers.
constexpr Rgb kCh1{250, 1, 1}, kCh2{2, 2, 250}, kMath{3, 250, 3}, kTrig{4, 4, 4};
constexpr Rgb kCh1Fft{200, 10, 10}, kCh2Fft{10, 10, 200};

inline ScreenSnapshot Distinct(ScreenSnapshot s) {
    s.colours[DisplayColour::Ch1] = kCh1;
    s.colours[DisplayColour::Ch2] = kCh2;
    s.colours[DisplayColour::Math] = kMath;
    s.colours[DisplayColour::Trigger] = kTrig;
    s.colours[DisplayColour::Ch1Spectrum] = kCh1Fft;
    s.colours[DisplayColour::Ch2Spectrum] = kCh2Fft;
    return s;
}

// A played-back log held as two arrays of screen values.
class ArrayPlayback : public PlaybackSamples {
public:
    ArrayPlayback(std::vector<int> a, std::vector<int> b) : ch1(std::move(a)), ch2(std::move(b)) {}
    int Count() const override { return static_cast<int>(ch1.size()); }
    void Read(int start, int n, int* out1, int* out2) const override {
        for (int k = 0; k < n; ++k) {
            out1[k] = ch1.at(static_cast<std::size_t>(start + k));  // at(): a read outside the log fails the test
            out2[k] = ch2.at(static_cast<std::size_t>(start + k));
        }
    }
    std::vector<int> ch1, ch2;
};

}  // namespace qv::test
