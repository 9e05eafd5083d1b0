// Event wiring of the main window. Everything is attached here at run time;
// the frame has no static event table.
#include "mainwindow/OrvelFrame.h"

#include "mainwindow/OrvelIds.h"

namespace {

// One row of the table in ConnectEvents: which control, which event, which method. The handler is
// stored in the toolkit's general function type, so the compiler cannot tell whether the event
// type in a row fits its handler. That pairing has to be kept right by hand.
struct CommandRoute {
    // Address of the identifier; its value is read only when the row is connected.
    const long* id;
    wxEventType type;
    wxObjectEventFunction handler;
};

}  // namespace

// Runs after CreateControls, because m_screenPanel is dereferenced below. A control may share its
// handler with others: both volts choices go to OnVoltsSelect, and the invert and FFT toggles of
// both channels go to OnChannelViewToggle. A new control needs its own row in the table; without
// one its command event reaches no handler here.
void OrvelFrame::ConnectEvents() {
    // Command events travel up from the control and are caught on the frame
    // by the control's identifier.
    const CommandRoute routes[] = {
        {&ID_BUTTON1, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnConnectClick)},
        {&ID_BITMAPBUTTON1, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh1TabClick)},
        {&ID_TOGGLEBUTTON1, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh1OnToggle)},
        {&ID_CHOICE1, wxEVT_CHOICE, wxCommandEventHandler(OrvelFrame::OnVoltsSelect)},
        {&ID_TOGGLEBUTTON4, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh1CouplingToggle)},
        {&ID_TOGGLEBUTTON5, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnChannelViewToggle)},
        {&ID_TOGGLEBUTTON18, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnChannelViewToggle)},
        {&ID_BITMAPBUTTON12, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh1FftStripClick)},
        {&ID_BITMAPBUTTON2, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh2TabClick)},
        {&ID_TOGGLEBUTTON2, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh2OnToggle)},
        {&ID_CHOICE2, wxEVT_CHOICE, wxCommandEventHandler(OrvelFrame::OnVoltsSelect)},
        {&ID_TOGGLEBUTTON6, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh2CouplingToggle)},
        {&ID_TOGGLEBUTTON7, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnChannelViewToggle)},
        {&ID_TOGGLEBUTTON19, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnChannelViewToggle)},
        {&ID_BITMAPBUTTON13, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh2FftStripClick)},
        {&ID_CHOICE3, wxEVT_CHOICE, wxCommandEventHandler(OrvelFrame::OnTimeBaseSelect)},
        {&ID_BITMAPBUTTON5, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerTabClick)},
        {&ID_BUTTON2, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerSourceClick)},
        {&ID_TOGGLEBUTTON16, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerEdgeToggle)},
        {&ID_BUTTON5, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerModeClick)},
        {&ID_BUTTON9, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCountdownButtonClick)},
        {&ID_BITMAPBUTTON3, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnMathTabClick)},
        {&ID_TOGGLEBUTTON3, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnMathOnToggle)},
        {&ID_BUTTON4, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnMathFunctionClick)},
        {&ID_BITMAPBUTTON6, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorTabClick)},
        {&ID_TOGGLEBUTTON8, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCursorXToggle)},
        {&ID_BITMAPBUTTON7, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorXStripClick)},
        {&ID_TOGGLEBUTTON10, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCursorYToggle)},
        {&ID_BITMAPBUTTON9, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorYStripClick)},
        {&ID_BUTTON6, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorChannelClick)},
        {&ID_BITMAPBUTTON8, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorX2StripClick)},
        {&ID_BITMAPBUTTON10, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorY2StripClick)},
        {&ID_BUTTON3, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnStartClick)},
        {&ID_BITMAPBUTTON18, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnSnapshotClick)},
        {&ID_BITMAPBUTTON17, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnDefaultColoursClick)},
        {&ID_BITMAPBUTTON24, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnDrawModeClick)},
        {&ID_BITMAPBUTTON21, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnSaveSettingsClick)},
        {&ID_BITMAPBUTTON20, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnSearchClick)},
        {&ID_BITMAPBUTTON22, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnHelpClick)},
        {&ID_BITMAPBUTTON14, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnAboutClick)},
        {&ID_TOGGLEBUTTON12, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCalOutputToggle)},
        {&ID_BUTTON7, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCalFrequencyClick)},
        {&ID_BUTTON8, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnZeroCalClick)},
        {&ID_TOGGLEBUTTON13, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnRecordToggle)},
        {&ID_TOGGLEBUTTON14, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnOpenLogToggle)},
        {&ID_BITMAPBUTTON25, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnAnalyserButtonClick)},
    };
    // Connect without a sink calls the handler on this frame. The event type must be the one the
    // control really sends: wxEVT_TOGGLEBUTTON for toggles, wxEVT_BUTTON for plain and bitmap
    // buttons, wxEVT_CHOICE for choices. A wrong one raises no error; the handler is just never
    // called.
    for (const CommandRoute& r : routes)
        Connect(*r.id, r.type, r.handler);

    // The screen panel's mouse events, for any identifier, handled by the
    // frame.
    m_screenPanel->Connect(wxID_ANY, wxEVT_LEFT_DOWN,
                           wxMouseEventHandler(OrvelFrame::OnScreenLeftDown), nullptr, this);
    // Unlike command events, these mouse events do not travel up to the parent, so they are
    // attached to the panel itself. The last argument makes the frame the receiver; without it the
    // toolkit would call a method of OrvelFrame with the panel as its object. The nullptr before
    // it is the unused user data.
    m_screenPanel->Connect(wxID_ANY, wxEVT_LEFT_UP,
                           wxMouseEventHandler(OrvelFrame::OnScreenLeftUp), nullptr, this);
    // Motion is reported with or without a button held, so the handler itself has to tell a drag
    // from a plain move.
    m_screenPanel->Connect(wxID_ANY, wxEVT_MOTION,
                           wxMouseEventHandler(OrvelFrame::OnScreenMotion), nullptr, this);
    m_screenPanel->Connect(wxID_ANY, wxEVT_ENTER_WINDOW,
                           wxMouseEventHandler(OrvelFrame::OnScreenEnter), nullptr, this);
    m_screenPanel->Connect(wxID_ANY, wxEVT_LEAVE_WINDOW,
                           wxMouseEventHandler(OrvelFrame::OnScreenLeave), nullptr, this);
    m_screenPanel->Connect(wxID_ANY, wxEVT_MOUSEWHEEL,
                           wxMouseEventHandler(OrvelFrame::OnScreenWheel), nullptr, this);
    // Playback keys work wherever the focus is: the frame sees every key
    // before the focused control does.
    Bind(wxEVT_CHAR_HOOK, &OrvelFrame::OnPlaybackKey, this);

    ConnectScreenMenu();

    // Timer events reach the frame only from timers that have it as their owner, and the
    // identifier given to the timer must be the one used here. Both timers send the same event
    // type, so the identifier alone keeps the display refresh and the countdown apart.
    Connect(ID_TIMER1, wxEVT_TIMER, wxTimerEventHandler(OrvelFrame::OnDisplayTimer));
    Connect(ID_TIMER2, wxEVT_TIMER, wxTimerEventHandler(OrvelFrame::OnCountdownTimer));
}
