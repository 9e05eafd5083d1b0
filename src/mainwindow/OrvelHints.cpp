// What each control of the front panel is for, in its tool tip, and the
// names a screen reader says for the controls that show only a picture. One
// table: a control's identifier, its hint, and its spoken name where it has
// no text of its own. The tool buttons got their tool tips with the
// buttons; the port list and the connection light say what they show now
// (OrvelDeviceLink.cpp, OrvelDiscovery.cpp).
#include "mainwindow/OrvelFrame.h"

#include "mainwindow/OrvelIds.h"
#include "mainwindow/OrvelLook.h"

namespace {

struct ControlHint {
    const long* id;
    const char* hint;  // nullptr: the tool tip set with the control stays
    const char* name;  // nullptr: the control's own text names it
};

const ControlHint kControlHints[] = {
    // Serial port.
    {&ID_BITMAPBUTTON23, wxTRANSLATE("Serial port of the instrument"), wxTRANSLATE("Com")},
    {&ID_BUTTON1, wxTRANSLATE("Connect to the instrument on the port below"), nullptr},
    {&ID_GAUGE1, wxTRANSLATE("Searching the ports for Quarvix"), nullptr},
    {&ID_STATICBITMAP2, nullptr, wxTRANSLATE("Connection state")},
    // Channels.
    {&ID_BITMAPBUTTON1, wxTRANSLATE("Colour of CH1: click to change it"), wxTRANSLATE("CH1 colour")},
    {&ID_TOGGLEBUTTON1, wxTRANSLATE("Show or hide CH1"), nullptr},
    {&ID_CHOICE1, wxTRANSLATE("Volts per division of CH1"), nullptr},
    {&ID_TOGGLEBUTTON4, wxTRANSLATE("Input coupling of CH1: DC or AC"), nullptr},
    {&ID_TOGGLEBUTTON5, wxTRANSLATE("Show CH1 upside down"), nullptr},
    {&ID_TOGGLEBUTTON18, wxTRANSLATE("Spectrum of CH1"), nullptr},
    {&ID_BITMAPBUTTON12, wxTRANSLATE("Colour of the CH1 spectrum: click to change it"), wxTRANSLATE("CH1 spectrum colour")},
    {&ID_BITMAPBUTTON2, wxTRANSLATE("Colour of CH2: click to change it"), wxTRANSLATE("CH2 colour")},
    {&ID_TOGGLEBUTTON2, wxTRANSLATE("Show or hide CH2"), nullptr},
    {&ID_CHOICE2, wxTRANSLATE("Volts per division of CH2"), nullptr},
    {&ID_TOGGLEBUTTON6, wxTRANSLATE("Input coupling of CH2: DC or AC"), nullptr},
    {&ID_TOGGLEBUTTON7, wxTRANSLATE("Show CH2 upside down"), nullptr},
    {&ID_TOGGLEBUTTON19, wxTRANSLATE("Spectrum of CH2"), nullptr},
    {&ID_BITMAPBUTTON13, wxTRANSLATE("Colour of the CH2 spectrum: click to change it"), wxTRANSLATE("CH2 spectrum colour")},
    // Time base and trigger.
    {&ID_BITMAPBUTTON4, wxTRANSLATE("Time base"), wxTRANSLATE("Time")},
    {&ID_CHOICE3, wxTRANSLATE("Time per division"), nullptr},
    {&ID_BITMAPBUTTON5, wxTRANSLATE("Colour of the trigger marker: click to change it"), wxTRANSLATE("Trigger colour")},
    {&ID_BUTTON2, wxTRANSLATE("Channel the trigger watches"), nullptr},
    {&ID_TOGGLEBUTTON16, wxTRANSLATE("Trigger on the rising or the falling edge"), nullptr},
    {&ID_BUTTON5, wxTRANSLATE("Normal: capture again and again; Single: one capture (S)"), nullptr},
    {&ID_BUTTON9, wxTRANSLATE("Seconds left for the single capture"), nullptr},
    // Math trace.
    {&ID_BITMAPBUTTON3, wxTRANSLATE("Colour of the math trace: click to change it"), wxTRANSLATE("Math colour")},
    {&ID_TOGGLEBUTTON3, wxTRANSLATE("Show or hide the math trace"), nullptr},
    {&ID_BUTTON4, wxTRANSLATE("Math function: click for the next one"), nullptr},
    // Cursors.
    {&ID_BITMAPBUTTON6, wxTRANSLATE("Colour of the cursor readouts: click to change it"), wxTRANSLATE("Cursor colour")},
    {&ID_TOGGLEBUTTON8, wxTRANSLATE("Time cursors X1 and X2"), nullptr},
    {&ID_BITMAPBUTTON7, wxTRANSLATE("Colour of cursor X1: click to change it"), wxTRANSLATE("X1 colour")},
    {&ID_TOGGLEBUTTON10, wxTRANSLATE("Voltage cursors Y1 and Y2"), nullptr},
    {&ID_BITMAPBUTTON9, wxTRANSLATE("Colour of cursor Y1: click to change it"), wxTRANSLATE("Y1 colour")},
    {&ID_BUTTON6, wxTRANSLATE("Channel the voltage cursors measure"), nullptr},
    {&ID_TOGGLEBUTTON9, wxTRANSLATE("Time cursor X2"), nullptr},
    {&ID_BITMAPBUTTON8, wxTRANSLATE("Colour of cursor X2: click to change it"), wxTRANSLATE("X2 colour")},
    {&ID_TOGGLEBUTTON11, wxTRANSLATE("Voltage cursor Y2"), nullptr},
    {&ID_BITMAPBUTTON10, wxTRANSLATE("Colour of cursor Y2: click to change it"), wxTRANSLATE("Y2 colour")},
    // Start and the input warning.
    {&ID_STATICBITMAP1, wxTRANSLATE("Never apply more than 20 V peak to peak to an input"), wxTRANSLATE("Input warning")},
    {&ID_STATICTEXT1, wxTRANSLATE("Never apply more than 20 V peak to peak to an input"), nullptr},
    {&ID_STATICTEXT7, wxTRANSLATE("Never apply more than 20 V peak to peak to an input"), nullptr},
    {&ID_BUTTON3, wxTRANSLATE("Start or stop the acquisition (Space)"), nullptr},
    // Tools: their tool tips came with them.
    {&ID_BITMAPBUTTON11, wxTRANSLATE("Tools"), wxTRANSLATE("Tools")},
    {&ID_BITMAPBUTTON18, nullptr, wxTRANSLATE("Save display view")},
    {&ID_BITMAPBUTTON17, nullptr, wxTRANSLATE("Restore default colour")},
    {&ID_BITMAPBUTTON24, nullptr, wxTRANSLATE("Vectors/dots")},
    {&ID_BITMAPBUTTON21, nullptr, wxTRANSLATE("Save all settings")},
    {&ID_BITMAPBUTTON20, nullptr, wxTRANSLATE("Search Quarvix")},
    {&ID_BITMAPBUTTON22, nullptr, wxTRANSLATE("Help")},
    {&ID_BITMAPBUTTON14, nullptr, wxTRANSLATE("About")},
    {&ID_BITMAPBUTTON19, wxTRANSLATE("Service"), wxTRANSLATE("Service")},
    // Calibrator.
    {&ID_BITMAPBUTTON15, wxTRANSLATE("The instrument's calibrator"), wxTRANSLATE("Cal")},
    {&ID_TOGGLEBUTTON12, wxTRANSLATE("Calibrator output of the instrument on or off"), nullptr},
    {&ID_BUTTON7, wxTRANSLATE("Frequency of the calibrator output"), nullptr},
    {&ID_BUTTON8, wxTRANSLATE("Measure the zero level of both channels with the inputs grounded"), nullptr},
    // Recording and playback.
    {&ID_BITMAPBUTTON16, wxTRANSLATE("Recording and playback"), wxTRANSLATE("Log")},
    {&ID_TOGGLEBUTTON13, wxTRANSLATE("Record the acquisition into a log file"), nullptr},
    {&ID_TOGGLEBUTTON14, wxTRANSLATE("Play back a log file"), nullptr},
    {&ID_BITMAPBUTTON25, nullptr, wxTRANSLATE("Start log analizer")},
};

}  // namespace

void OrvelFrame::ApplyControlHints() {
    for (const ControlHint& row : kControlHints) {
        wxWindow* control = FindWindow(*row.id);
        if (!control) continue;
        if (row.hint) control->SetToolTip(wxGetTranslation(row.hint));
        if (row.name) SetAccessibleName(control, wxGetTranslation(row.name));
    }
}
