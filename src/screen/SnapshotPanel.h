#pragma once
// The front panel's part of a screen snapshot: one function of the model.
#include "model/FrontPanel.h"
#include "screen/ScreenSnapshot.h"

namespace qv {

// Sets the channels' toggles and V/div indices, the time base, the trigger
// edge, source and level, math, the X and Y cursor toggles with their
// channel, and the draw style. The labels and texts are the window's.
void SetSnapshotPanel(ScreenSnapshot& snapshot, const FrontPanel& panel);

}  // namespace qv
