#pragma once
// The front panel's scales as the screen uses them: those it shares with the
// protocol and the files (model/SampleGeometry.h), and the
// screen's own pixels per sample and pairs across it, from the table of time
// bases.
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"

namespace qv {

// Horizontal pixels per sample of the screen at a time-base index, live or
// of a log (recorded or played back).
int PixelsPerSample(int timeBaseIndex, bool recordingOrPlayingBack);

// Sample pairs across the ten divisions: 500 / PixelsPerSample, except at
// "250 ms/div". There the instrument gets the time code of "100 ms/div"
// and sends a pair every 4 ms, so 2.5 s across the screen are 625 pairs,
// 0.8 pixels each (the roll display and a log alike).
int ScreenPairs(int timeBaseIndex, bool recordingOrPlayingBack);

}  // namespace qv
