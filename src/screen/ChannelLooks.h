#pragma once
// How each input channel appears on the scope screen: its name, its user
// colours, its half of the spectrum view, its box in the status strip and its
// column in the measurement panel. Indexed like the channels of the snapshot.
#include <array>

#include "model/FrontPanel.h"
#include "screen/DisplayColours.h"
#include "screen/SpectrumPlot.h"

namespace qv {

struct ChannelLook {
    const char* name;
    DisplayColour colour;
    DisplayColour spectrumColour;
    SpectrumHalf spectrumHalf;
    int stripBoxLeft;        // x of its box under the graticule
    int measurementColumnX;  // x of its column, from the panel's left edge
};

constexpr std::array<ChannelLook, kChannelCount> kChannelLooks{{
    {"CH1", DisplayColour::Ch1, DisplayColour::Ch1Spectrum, kCh1SpectrumHalf, 10, 50},
    {"CH2", DisplayColour::Ch2, DisplayColour::Ch2Spectrum, kCh2SpectrumHalf, 94, 120},
}};

}  // namespace qv
