#pragma once
// The front panel's part of a screen snapshot: one function of the model.
#include "model/FrontPanel.h"
#include "model/ProbeFactors.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

// Sets the channels' toggles and V/div indices, the time base, the trigger
// edge, source and level, math, the X and Y cursor toggles with their
// channel, and the draw style. The labels and texts are the window's.
void SetSnapshotPanel(ScreenSnapshot& snapshot, const FrontPanel& panel);

// Each channel's probe factor, after its V/div index and text are set: a
// factor other than x1 names the tip's volts per division ("20 V/div" for
// "2 V/div" at x10); at x1 the text stays as it was given. A factor the
// table does not hold reads as x1.
void SetSnapshotProbes(ScreenSnapshot& snapshot, const ProbeFactors& probes);

}  // namespace qv
