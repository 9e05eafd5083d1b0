#pragma once
// Window identifiers of the main window's controls and timers. Each control
// is also named after its identifier ("ID_BUTTON1"), so tests and tools can
// find it by name. The values come from the toolkit's identifier counter and
// carry no meaning of their own.

// scrolled window
extern long ID_SCROLLEDWINDOW1;

// group panels
extern long ID_PANEL7;
extern long ID_PANEL6;
extern long ID_PANEL1;
extern long ID_PANEL2;
extern long ID_PANEL4;
extern long ID_PANEL5;
extern long ID_PANEL3;
extern long ID_PANEL9;
extern long ID_PANEL8;
extern long ID_PANEL10;
extern long ID_PANEL12;
extern long ID_PANEL13;

// serial port panel
extern long ID_BITMAPBUTTON23;
extern long ID_BUTTON1;
extern long ID_COMBOBOX1;
extern long ID_GAUGE1;
extern long ID_STATICBITMAP2;
extern long ID_STATICTEXT5;

// channel 1 panel
extern long ID_BITMAPBUTTON1;
extern long ID_TOGGLEBUTTON1;
extern long ID_CHOICE1;
extern long ID_TOGGLEBUTTON4;
extern long ID_TOGGLEBUTTON5;
extern long ID_TOGGLEBUTTON18;
extern long ID_BITMAPBUTTON12;

// channel 2 panel
extern long ID_BITMAPBUTTON2;
extern long ID_TOGGLEBUTTON2;
extern long ID_CHOICE2;
extern long ID_TOGGLEBUTTON6;
extern long ID_TOGGLEBUTTON7;
extern long ID_TOGGLEBUTTON19;
extern long ID_BITMAPBUTTON13;

// time-base panel
extern long ID_BITMAPBUTTON4;
extern long ID_CHOICE3;

// trigger panel
extern long ID_BITMAPBUTTON5;
extern long ID_BUTTON2;
extern long ID_TOGGLEBUTTON16;
extern long ID_BUTTON5;
extern long ID_CHOICE4;
extern long ID_BUTTON9;

// math panel
extern long ID_BITMAPBUTTON3;
extern long ID_TOGGLEBUTTON3;
extern long ID_BUTTON4;

// cursor panel
extern long ID_BITMAPBUTTON6;
extern long ID_TOGGLEBUTTON8;
extern long ID_BITMAPBUTTON7;
extern long ID_TOGGLEBUTTON10;
extern long ID_BITMAPBUTTON9;
extern long ID_BUTTON6;
extern long ID_TOGGLEBUTTON9;
extern long ID_BITMAPBUTTON8;
extern long ID_TOGGLEBUTTON11;
extern long ID_BITMAPBUTTON10;

// start panel
extern long ID_STATICBITMAP1;
extern long ID_STATICTEXT1;
extern long ID_STATICTEXT7;
extern long ID_BUTTON3;

// tool panel
extern long ID_BITMAPBUTTON11;
extern long ID_BITMAPBUTTON18;
extern long ID_BITMAPBUTTON17;
extern long ID_BITMAPBUTTON24;
extern long ID_BITMAPBUTTON21;
extern long ID_BITMAPBUTTON20;
extern long ID_BITMAPBUTTON22;
extern long ID_BITMAPBUTTON14;
extern long ID_BITMAPBUTTON19;

// calibration panel
extern long ID_BITMAPBUTTON15;
extern long ID_TOGGLEBUTTON12;
extern long ID_BUTTON7;
extern long ID_BUTTON8;

// recording panel
extern long ID_BITMAPBUTTON16;
extern long ID_TOGGLEBUTTON13;
extern long ID_TOGGLEBUTTON14;
extern long ID_BITMAPBUTTON25;

// timers
extern long ID_TIMER1;
extern long ID_TIMER2;

// Takes the 77 identifiers from the toolkit's counter. Runs once per process,
// before the main window is created; later calls keep the first values.
void AllocateControlIds();
