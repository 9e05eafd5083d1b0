#pragma once
// The front panel's small state machines and label rules: what a click on a
// stepping button leads to, the label each toggle shows for its state, and
// which controls a setting enables. Labels are the untranslated texts; the
// window passes them through the translation lookup.

namespace qv {

// One step of a button that cycles through a setting.
struct PanelStep {
    int next;
    const char* label;
};

// Math trace: 0 CH1+CH2 -> 1 CH1-CH2 -> 2 CH2-CH1 -> 0; any unknown value
// starts the cycle again at 0.
PanelStep StepMathMode(int before);
// The label of a math mode ("CH1+CH2", "CH1-CH2", "CH2-CH1"; unknown values
// "CH2-CH1", as a stored mode above 1 reads).
const char* MathModeLabel(int mode);
// Trigger source: 0 CH1 -> 1 CH2 -> 2 Line -> 0; unknown values go to 0.
PanelStep StepTriggerSource(int before);
// The label of a trigger source ("CH1", "CH2", "Line"; unknown values "CH1").
const char* TriggerSourceLabel(int source);
// Drawing style: 0 -> 1 -> 2 -> 0; unknown values go to 1.
int StepDrawStyle(int before);
// Display-timer ticks the drawing-style hint stays on the screen.
constexpr int kDrawStyleHintTicks = 3;
// One display-timer tick of the hint countdown; it never goes below 0.
int TickHintCountdown(int hint);

// Calibrator frequency flip: 0 (1 kHz) <-> 1 (10 kHz).
PanelStep FlipCalFrequency(int before);
// The label of a calibrator frequency ("CAL 1kHz" for 0, "CAL 10kHz" for any other).
const char* CalFrequencyLabel(int frequency);
// Channel measured by the Y cursors: 0 CH1 <-> 1 CH2.
PanelStep FlipCursorChannel(int before);
// The label of the cursors' channel ("CH1" for 0, "CH2" for any other).
const char* CursorChannelLabel(int channel);

const char* OnOffLabel(bool pressed);     // "ON" / "OFF"
const char* CouplingLabel(bool pressed);  // "AC" / "DC"
const char* EdgeLabel(bool pressed);      // "Rising" / "Falling"

// The trigger mode (Normal/Single) can be chosen only for a channel source;
// the Line source always runs free. The rule is the model's
// (model/FrontPanel.h), read here for a source as its byte.
bool TriggerModeSelectable(int triggerSource);

// Recording needs a time base with a record step ("2,5 ms/div" or slower).
bool RecordingAllowed(int timeBaseIndex);

}  // namespace qv
