/*
 * Gives the main window's identifiers their storage and fills them in a single pass. Each one
 * starts at -1, which wxWidgets reads as "any identifier", and gets its real number only when
 * AllocateControlIds runs. That call must therefore come before a control, timer or event binding
 * uses one of them; code that copied a value earlier keeps the -1.
 */
#include "mainwindow/OrvelIds.h"

#include <wx/utils.h>

// scrolled window
long ID_SCROLLEDWINDOW1 = -1;

// group panels
long ID_PANEL7 = -1;
long ID_PANEL6 = -1;
long ID_PANEL1 = -1;
long ID_PANEL2 = -1;
long ID_PANEL4 = -1;
long ID_PANEL5 = -1;
long ID_PANEL3 = -1;
long ID_PANEL9 = -1;
long ID_PANEL8 = -1;
long ID_PANEL10 = -1;
// There is no ID_PANEL11, so the panel suffixes cannot be used as a gapless range.
long ID_PANEL12 = -1;
long ID_PANEL13 = -1;

// serial port panel
long ID_BITMAPBUTTON23 = -1;
long ID_BUTTON1 = -1;
long ID_COMBOBOX1 = -1;
long ID_GAUGE1 = -1;
long ID_STATICBITMAP2 = -1;
long ID_STATICTEXT5 = -1;

// channel 1 panel
long ID_BITMAPBUTTON1 = -1;
long ID_TOGGLEBUTTON1 = -1;
long ID_CHOICE1 = -1;
long ID_TOGGLEBUTTON4 = -1;
long ID_TOGGLEBUTTON5 = -1;
long ID_TOGGLEBUTTON18 = -1;
long ID_BITMAPBUTTON12 = -1;

// channel 2 panel
long ID_BITMAPBUTTON2 = -1;
// The same kinds of control in the same order as for channel 1, but the suffixes have no fixed
// offset: 1 becomes 2, 4 becomes 6, 18 becomes 19. Code that handles both channels has to name
// each pair.
long ID_TOGGLEBUTTON2 = -1;
long ID_CHOICE2 = -1;
long ID_TOGGLEBUTTON6 = -1;
long ID_TOGGLEBUTTON7 = -1;
long ID_TOGGLEBUTTON19 = -1;
long ID_BITMAPBUTTON13 = -1;

// time-base panel
long ID_BITMAPBUTTON4 = -1;
long ID_CHOICE3 = -1;

// trigger panel
long ID_BITMAPBUTTON5 = -1;
long ID_BUTTON2 = -1;
long ID_TOGGLEBUTTON16 = -1;
long ID_BUTTON5 = -1;
long ID_CHOICE4 = -1;
long ID_BUTTON9 = -1;

// math panel
long ID_BITMAPBUTTON3 = -1;
long ID_TOGGLEBUTTON3 = -1;
long ID_BUTTON4 = -1;

// cursor panel
long ID_BITMAPBUTTON6 = -1;
long ID_TOGGLEBUTTON8 = -1;
long ID_BITMAPBUTTON7 = -1;
long ID_TOGGLEBUTTON10 = -1;
long ID_BITMAPBUTTON9 = -1;
long ID_BUTTON6 = -1;
long ID_TOGGLEBUTTON9 = -1;
long ID_BITMAPBUTTON8 = -1;
long ID_TOGGLEBUTTON11 = -1;
long ID_BITMAPBUTTON10 = -1;

// start panel
long ID_STATICBITMAP1 = -1;
long ID_STATICTEXT1 = -1;
long ID_STATICTEXT7 = -1;
long ID_BUTTON3 = -1;

// tool panel
long ID_BITMAPBUTTON11 = -1;
long ID_BITMAPBUTTON18 = -1;
long ID_BITMAPBUTTON17 = -1;
long ID_BITMAPBUTTON24 = -1;
long ID_BITMAPBUTTON21 = -1;
long ID_BITMAPBUTTON20 = -1;
long ID_BITMAPBUTTON22 = -1;
long ID_BITMAPBUTTON14 = -1;
long ID_BITMAPBUTTON19 = -1;

// calibration panel
long ID_BITMAPBUTTON15 = -1;
long ID_TOGGLEBUTTON12 = -1;
long ID_BUTTON7 = -1;
long ID_BUTTON8 = -1;

// recording panel
long ID_BITMAPBUTTON16 = -1;
long ID_TOGGLEBUTTON13 = -1;
long ID_TOGGLEBUTTON14 = -1;
long ID_BITMAPBUTTON25 = -1;

// timers
long ID_TIMER1 = -1;
long ID_TIMER2 = -1;

// A new identifier needs a declaration in the header, a definition above and an assignment here.
// Without the assignment everything still builds, but the identifier stays -1, and a handler bound
// with it answers to that event from any source.
void AllocateControlIds() {
    // Keeps a second call from renumbering identifiers that existing controls and bindings already
    // use. It is a plain bool without a lock, so calls belong on one thread.
    static bool allocated = false;
    if (allocated) return;
    allocated = true;
    // wxNewId counts upwards, so the values follow the order of these lines and not the suffixes:
    // if the counter stands at 100, this gets 100, ID_PANEL7 gets 101 and ID_TIMER2, the 77th,
    // gets 176. Identifiers drawn elsewhere beforehand shift them all.
    ID_SCROLLEDWINDOW1 = wxNewId();
    ID_PANEL7 = wxNewId();
    ID_PANEL6 = wxNewId();
    ID_PANEL1 = wxNewId();
    ID_PANEL2 = wxNewId();
    ID_PANEL4 = wxNewId();
    ID_PANEL5 = wxNewId();
    ID_PANEL3 = wxNewId();
    ID_PANEL9 = wxNewId();
    ID_PANEL8 = wxNewId();
    ID_PANEL10 = wxNewId();
    ID_PANEL12 = wxNewId();
    ID_PANEL13 = wxNewId();
    ID_BITMAPBUTTON23 = wxNewId();
    ID_BUTTON1 = wxNewId();
    ID_COMBOBOX1 = wxNewId();
    ID_GAUGE1 = wxNewId();
    ID_STATICBITMAP2 = wxNewId();
    ID_STATICTEXT5 = wxNewId();
    ID_BITMAPBUTTON1 = wxNewId();
    ID_TOGGLEBUTTON1 = wxNewId();
    ID_CHOICE1 = wxNewId();
    ID_TOGGLEBUTTON4 = wxNewId();
    ID_TOGGLEBUTTON5 = wxNewId();
    ID_TOGGLEBUTTON18 = wxNewId();
    ID_BITMAPBUTTON12 = wxNewId();
    ID_BITMAPBUTTON2 = wxNewId();
    ID_TOGGLEBUTTON2 = wxNewId();
    ID_CHOICE2 = wxNewId();
    ID_TOGGLEBUTTON6 = wxNewId();
    ID_TOGGLEBUTTON7 = wxNewId();
    ID_TOGGLEBUTTON19 = wxNewId();
    ID_BITMAPBUTTON13 = wxNewId();
    ID_BITMAPBUTTON4 = wxNewId();
    ID_CHOICE3 = wxNewId();
    ID_BITMAPBUTTON5 = wxNewId();
    ID_BUTTON2 = wxNewId();
    ID_TOGGLEBUTTON16 = wxNewId();
    ID_BUTTON5 = wxNewId();
    ID_CHOICE4 = wxNewId();
    ID_BUTTON9 = wxNewId();
    ID_BITMAPBUTTON3 = wxNewId();
    ID_TOGGLEBUTTON3 = wxNewId();
    ID_BUTTON4 = wxNewId();
    ID_BITMAPBUTTON6 = wxNewId();
    ID_TOGGLEBUTTON8 = wxNewId();
    ID_BITMAPBUTTON7 = wxNewId();
    ID_TOGGLEBUTTON10 = wxNewId();
    ID_BITMAPBUTTON9 = wxNewId();
    ID_BUTTON6 = wxNewId();
    ID_TOGGLEBUTTON9 = wxNewId();
    ID_BITMAPBUTTON8 = wxNewId();
    ID_TOGGLEBUTTON11 = wxNewId();
    ID_BITMAPBUTTON10 = wxNewId();
    ID_STATICBITMAP1 = wxNewId();
    ID_STATICTEXT1 = wxNewId();
    ID_STATICTEXT7 = wxNewId();
    ID_BUTTON3 = wxNewId();
    ID_BITMAPBUTTON11 = wxNewId();
    ID_BITMAPBUTTON18 = wxNewId();
    ID_BITMAPBUTTON17 = wxNewId();
    ID_BITMAPBUTTON24 = wxNewId();
    ID_BITMAPBUTTON21 = wxNewId();
    ID_BITMAPBUTTON20 = wxNewId();
    ID_BITMAPBUTTON22 = wxNewId();
    ID_BITMAPBUTTON14 = wxNewId();
    ID_BITMAPBUTTON19 = wxNewId();
    ID_BITMAPBUTTON15 = wxNewId();
    ID_TOGGLEBUTTON12 = wxNewId();
    ID_BUTTON7 = wxNewId();
    ID_BUTTON8 = wxNewId();
    ID_BITMAPBUTTON16 = wxNewId();
    ID_TOGGLEBUTTON13 = wxNewId();
    ID_TOGGLEBUTTON14 = wxNewId();
    ID_BITMAPBUTTON25 = wxNewId();
    // Timers draw from the same counter as the controls, so a timer's number differs from every
    // control's above.
    ID_TIMER1 = wxNewId();
    ID_TIMER2 = wxNewId();
}
