/*
 * Turns a front-panel setting into its next value and its button text. The functions keep no
 * state: the caller passes the present value and stores the one it gets back. Where a step returns
 * a label, it comes from the same function that labels a stored value, so the two cannot differ.
 */
#include "panel/PanelSteps.h"

#include "model/FrontPanel.h"
#include "model/TimeBases.h"
#include "platform/Translation.h"

namespace qv {

const char* MathModeLabel(int mode) {
    switch (mode) {
        case 0: return "CH1+CH2";
        case 1: return "CH1-CH2";
        default: return "CH2-CH1";
    }
}

PanelStep StepMathMode(int before) {
    // A stray 7 is labelled "CH2-CH1" like 2, and steps to 0, "CH1+CH2", as 2 does.
    const int next = before == 0 ? 1 : before == 1 ? 2 : 0;
    return {next, MathModeLabel(next)};
}

const char* TriggerSourceLabel(int source) {
    switch (source) {
        case 1: return "CH2";
        case 2: return QV_TEXT("Line");
        default: return "CH1";
    }
}

PanelStep StepTriggerSource(int before) {
    const int next = before == 0 ? 1 : before == 1 ? 2 : 0;
    return {next, TriggerSourceLabel(next)};
}

int StepDrawStyle(int before) {
    switch (before) {
        case 0: return 1;
        case 1: return 2;
        case 2: return 0;
        // An unknown style steps as 0 does.
        default: return 1;
    }
}

int TickHintCountdown(int hint) { return hint > 0 ? hint - 1 : 0; }

const char* CalFrequencyLabel(int frequency) { return frequency == 0 ? QV_TEXT("CAL 1kHz") : QV_TEXT("CAL 10kHz"); }

PanelStep FlipCalFrequency(int before) {
    // Any value but 0 counts as 1: 5 reads "CAL 10kHz" and flips to 0.
    const int next = before == 0 ? 1 : 0;
    return {next, CalFrequencyLabel(next)};
}

const char* CursorChannelLabel(int channel) { return channel == 0 ? "CH1" : "CH2"; }

PanelStep FlipCursorChannel(int before) {
    const int next = before == 0 ? 1 : 0;
    return {next, CursorChannelLabel(next)};
}

const char* OnOffLabel(bool pressed) { return pressed ? QV_TEXT("ON") : QV_TEXT("OFF"); }
const char* CouplingLabel(bool pressed) { return pressed ? QV_TEXT("AC") : QV_TEXT("DC"); }
const char* EdgeLabel(bool pressed) { return pressed ? QV_TEXT("Rising") : QV_TEXT("Falling"); }

// A byte outside the three sources runs free, as Line does.
bool TriggerModeSelectable(int triggerSource) {
    // The converted argument selects the model's overload; passing the int on would call this
    // function again.
    return TriggerModeSelectable(TriggerSourceFromByte(triggerSource, TriggerSource::Line));
}

bool RecordingAllowed(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).recordStep > 0; }

}  // namespace qv
