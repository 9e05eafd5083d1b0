// The control inventory of the main window: every child window, created once
// with absolute positions in the layout's units (the front panel has no
// sizers; OrvelPanelUnits.h turns the numbers into the window's pixels).
// Each control is named after its identifier.
#include "mainwindow/OrvelFrame.h"

#include <wx/artprov.h>
#include <wx/image.h>

#include "mainwindow/OrvelIds.h"
#include "mainwindow/OrvelLook.h"
#include "mainwindow/OrvelPanelUnits.h"
#include "screen/ScreenTables.h"

namespace {

// NewPanel gives this style to each panel, the scope screen included. The static border sets the
// panel apart from its neighbours, and wxTAB_TRAVERSAL lets the Tab key move among the controls
// inside it.
const long kPanelStyle = wxSTATIC_BORDER | wxTAB_TRAVERSAL;
// The input warning's picture fits between the panel's edge and its text;
// Windows' own warning icon is larger.
const wxSize kWarningSize(24, 24);

// Starting colours only. Once a control exists its background colour is what counts: the colour
// dialog repaints it and ReadDisplayColours reads it, so a change here shows only until something
// repaints the control.
const wxColour kChannel1Colour(255, 0, 0);
const wxColour kChannel2Colour(0, 128, 255);
const wxColour kMathColour(0, 192, 0);
// Shared by the Trigger tab, the Cursor tab and the four cursor strips, so all six start out
// alike.
const wxColour kTriggerCursorColour(100, 180, 180);
// For the tabs that are disabled right after creation (Log, Time, Com, Tool, Cal): no click on
// them can open the colour dialog.
const wxColour kFixedTabColour(64, 128, 128);

// Items of the volts-per-division choices, in index order (the names the
// exports write too).
std::vector<const char*> VoltsItems() {
    // Entry i has to be the label of volts index i, because the position in the list is the index:
    // NewChoice selects qv::kDefaultVolts by position. Sorting or leaving out an entry would shift
    // every setting behind it.
    std::vector<const char*> items;
    for (int i = 0; i < qv::kVoltsIndexCount; ++i) items.push_back(qv::NearestVoltsScale(i).label);
    return items;
}

// Items of the time-base choice, in index order.
std::vector<const char*> TimeBaseItems() {
    // The same rule as for the volts: OnTimeBaseSelect hands the choice's selection straight to
    // RecordingAllowed as a time-base index, so the list must hold every index once, in order from
    // 0.
    std::vector<const char*> items;
    for (int i = 0; i < qv::kTimeBaseIndexCount; ++i) items.push_back(qv::TimeBaseAt(i).label);
    return items;
}

// wxTRANSLATE only marks the text for the message catalogue and leaves it in English. The list is
// built before the program has chosen a language, so the translation waits until NewChoice appends
// the items.
const std::vector<const char*> kSingleTimeoutItems = {
    wxTRANSLATE("10 s"), wxTRANSLATE("20 s"), wxTRANSLATE("30 s"), wxTRANSLATE("60 s"),
    wxTRANSLATE("120 s")};
// A position in the list, not a number of seconds: 0 selects "10 s", 3 would select "60 s".
const int kSingleTimeoutDefault = 0;

// A function instead of a constant at file scope, since a wxFont needs the toolkit running and
// file constants are built before it starts.
wxFont ArialBold8() {
    return wxFont(8, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                  wxT("Arial"), wxFONTENCODING_DEFAULT);
}

// The system's warning picture at the layout's size (Windows' own is
// larger), with a pixel for each of the display's pixels.
wxBitmap WarningPicture(const wxWindow* parent) {
    // The size is worked out in pixels: at 150 % the scale is 1.5 and the wanted picture 36 by 36.
    // The casts cut fractions off, so at 130 % the 31.2 becomes 31.
    const wxBitmap native = wxArtProvider::GetBitmap(wxART_WARNING, wxART_OTHER);
    const double scale = parent->GetDPIScaleFactor();
    const wxSize want(static_cast<int>(kWarningSize.x * scale), static_cast<int>(kWarningSize.y * scale));
    // An empty bitmap goes back as it is, because it cannot be converted to an image. One that
    // already has the wanted pixels is returned without the rescaling, which would only cost
    // sharpness.
    if (!native.IsOk() || native.GetSize() == want) return native;
    wxImage image = native.ConvertToImage();
    image.Rescale(want.x, want.y, wxIMAGE_QUALITY_HIGH);
    wxBitmap picture(image);
    // Records how many pixels make up one unit: at 200 % the picture has 48 pixels a side and the
    // factor 2 says that they stand for 24 units. Without it a toolkit that draws in units would
    // show the picture at twice its size.
    picture.SetScaleFactor(scale);
    return picture;
}

// A place of the layout in parent's pixels.
wxRect At(const wxWindow* parent, int x, int y, int w, int h) {
    // The parent must be the window the control is created in, since the result is relative to it
    // and in its pixels. Controls that size themselves pass 0 by 0 and use the position alone.
    return PanelToWindow(parent, qv::PixelRect{x, y, w, h});
}

// The new window belongs to its parent, which destroys it; the pointers kept in the frame's
// members own nothing. That holds for all the helpers below as well.
wxPanel* NewPanel(wxWindow* parent, long id, int x, int y, int w, int h, const char* name) {
    const wxRect r = At(parent, x, y, w, h);
    return new wxPanel(parent, id, r.GetPosition(), r.GetSize(), kPanelStyle, name);
}

// Bitmap buttons start without a picture: tool buttons get theirs from the
// resources, tabs and strips a painted caption, once every control exists.
wxBitmapButton* NewBitmapButton(wxWindow* parent, long id, int x, int y, int w, int h,
                                const char* name) {
    const wxRect r = At(parent, x, y, w, h);
    // The size has to be given, as an empty bitmap offers none to derive it from. PaintTabCaption
    // later reads this size back to decide how large a picture to paint.
    auto* button = new wxBitmapButton(parent, id, wxNullBitmap, r.GetPosition(), r.GetSize(), wxBU_AUTODRAW, wxDefaultValidator, name);
    button->SetDefault();
    return button;
}

wxBitmapButton* NewColouredButton(wxWindow* parent, long id, int x, int y, int w, int h,
                                  const wxColour& colour, const char* name) {
    wxBitmapButton* button = NewBitmapButton(parent, id, x, y, w, h, name);
    MarkAsPaintedTab(button);
    // This is where the tab's colour is kept, not just how it looks: PaintAllTabCaptions paints
    // the first picture from it, and ReadDisplayColours passes it on.
    button->SetBackgroundColour(colour);
    return button;
}

// Each tool button is 30 units square at height 8, so only x differs. Places 35 units apart leave
// a gap of 5: one at 25 ends at 55 and the next starts at 60. The tooltip comes in marked by
// wxTRANSLATE and is translated here.
wxBitmapButton* NewToolButton(wxWindow* parent, long id, int x, const char* tooltip,
                              const char* name) {
    wxBitmapButton* button = NewBitmapButton(parent, id, x, 8, 30, 30, name);
    button->SetToolTip(wxGetTranslation(tooltip));
    return button;
}

// Labels arrive in English, marked by wxTRANSLATE at the call, and are translated here. A caller
// that passes plain text gets a label the catalogue does not know.
wxButton* NewButton(wxWindow* parent, long id, const char* label, int x, int y, int w, int h,
                    const char* name, long style = 0) {
    const wxRect r = At(parent, x, y, w, h);
    return new wxButton(parent, id, wxGetTranslation(label), r.GetPosition(), r.GetSize(), style,
                        wxDefaultValidator, name);
}

// The label is just the starting text; the toggle itself starts released. Later the click handlers
// rewrite the label from the value. SetValue called from code raises no event, so such code has to
// set the label as well.
wxToggleButton* NewToggle(wxWindow* parent, long id, const char* label, int x, int y, int w,
                          int h, const char* name) {
    const wxRect r = At(parent, x, y, w, h);
    return new wxToggleButton(parent, id, wxGetTranslation(label), r.GetPosition(), r.GetSize(), 0,
                              wxDefaultValidator, name);
}

// Items are appended one by one and the default is selected as soon as it is
// in the list.
wxChoice* NewChoice(wxWindow* parent, long id, int x, int y, int w, int h,
                    const std::vector<const char*>& items, int defaultIndex, const char* name) {
    const wxRect r = At(parent, x, y, w, h);
    // Style 0 leaves the list unsorted, so item i stays at index i, which the callers rely on.
    auto* choice = new wxChoice(parent, id, r.GetPosition(), r.GetSize(), 0, nullptr, 0, wxDefaultValidator, name);
    for (std::size_t i = 0; i < items.size(); ++i) {
        choice->Append(wxGetTranslation(items[i]));
        // Selecting from code sends no event, so no select handler runs while the window is still
        // being built. A default outside the list never matches, and the choice then starts with
        // nothing selected.
        if (static_cast<int>(i) == defaultIndex) choice->SetSelection(defaultIndex);
    }
    return choice;
}

wxStaticText* NewBoldText(wxWindow* parent, long id, const char* label, int x, int y,
                          const char* name) {
    // Only the position is used from At: with wxDefaultSize the text takes the size its translated
    // label needs.
    auto* text = new wxStaticText(parent, id, wxGetTranslation(label), At(parent, x, y, 0, 0).GetPosition(),
                                  wxDefaultSize, 0, name);
    text->SetFont(ArialBold8());
    return text;
}

// One channel's controls: their identifiers, window names, and the members
// that receive them.
template <typename T>
struct ChannelParts {
    // Filled by position in CreateControls, for the identifiers and again for the names, so both
    // lists must follow this order. Two swapped entries of the same type would still compile and
    // give a control its neighbour's identifier.
    T panel, tab, on, voltsChoice, coupling, invert, fft, strip;
};
struct ChannelMembers {
    // References to the frame's own pointers: assigning through them in NewChannelPanel sets
    // members such as m_ch1Tab. The order is that of ChannelParts, and here too the compiler
    // cannot notice two toggles changing places.
    wxPanel*& panel;
    wxBitmapButton*& tab;
    wxToggleButton*& on;
    wxChoice*& voltsChoice;
    wxToggleButton*& coupling;
    wxToggleButton*& invert;
    wxToggleButton*& fft;
    wxBitmapButton*& strip;
};

// Channels differ only in y, colour, identifiers, names and receiving members; every place inside
// the panel is shared, so moving a control here moves it for both.
void NewChannelPanel(wxWindow* front, int y, const wxColour& colour, const ChannelParts<long>& id,
                     const ChannelParts<const char*>& name, const ChannelMembers& m) {
    // The panel comes first because it is the parent of everything after it, and the places below
    // count from its corner.
    m.panel = NewPanel(front, id.panel, 608, y, 145, 58, name.panel);
    m.tab = NewColouredButton(m.panel, id.tab, 3, 5, 16, 46, colour, name.tab);
    m.on = NewToggle(m.panel, id.on, wxTRANSLATE("ON"), 25, 5, 30, 20, name.on);
    // Wide enough for "500 mV/div" and its arrow at the panel's font.
    m.voltsChoice =
        NewChoice(m.panel, id.voltsChoice, 58, 5, 82, 20, VoltsItems(), qv::kDefaultVolts, name.voltsChoice);
    m.coupling = NewToggle(m.panel, id.coupling, wxTRANSLATE("DC"), 25, 30, 40, 20, name.coupling);
    m.invert = NewToggle(m.panel, id.invert, wxTRANSLATE("Inv"), 70, 30, 30, 20, name.invert);
    m.fft = NewToggle(m.panel, id.fft, wxTRANSLATE("FFT"), 105, 30, 35, 15, name.fft);
    // The strip lies directly under the FFT toggle: the toggle ends at 30 + 15 = 45, the strip
    // covers 45 to 50, and so the pair ends level with the 20-unit toggles beside it. It starts in
    // the tab's colour but keeps its own from then on.
    m.strip = NewColouredButton(m.panel, id.strip, 105, 45, 35, 5, colour, name.strip);
}

}  // namespace

// Works panel by panel, each before its children, and stores every window in a member that other
// methods use without creating it themselves. Tabs and tool buttons come out without pictures:
// PaintAllTabCaptions and LoadToolPictures need the finished controls and so must run afterwards.
void OrvelFrame::CreateControls() {
    m_scrolledWindow = new wxScrolledWindow(this, ID_SCROLLEDWINDOW1, wxPoint(256, 152),
                                            wxDefaultSize, 0, "ID_SCROLLEDWINDOW1");
    // Parent of all the panels, so they scroll together and their places count from its corner.
    wxWindow* const front = m_scrolledWindow;
    ApplyCompactLook(front);

    // Recording and playback.
    m_logPanel = NewPanel(front, ID_PANEL13, 473, 405, 132, 47, "ID_PANEL13");
    m_logTab = NewColouredButton(m_logPanel, ID_BITMAPBUTTON16, 3, 5, 16, 35, kFixedTabColour,
                                 "ID_BITMAPBUTTON16");
    // Disabled tabs still get their caption: PaintAllTabCaptions goes through the whole list of
    // TabCaptions, whether a tab can be clicked or not.
    m_logTab->Disable();
    m_recordToggle = NewToggle(m_logPanel, ID_TOGGLEBUTTON13, wxTRANSLATE("RECORD"), 25, 4, 60, 18,
                               "ID_TOGGLEBUTTON13");
    m_openLogToggle = NewToggle(m_logPanel, ID_TOGGLEBUTTON14, wxTRANSLATE("Open Log"), 25, 24, 60,
                                18, "ID_TOGGLEBUTTON14");
    m_analyserButton = NewToolButton(m_logPanel, ID_BITMAPBUTTON25,
                                     95, wxTRANSLATE("Start log analizer"), "ID_BITMAPBUTTON25");

    // The two channels: the same controls at the same places.
    NewChannelPanel(front, 56, kChannel1Colour,
                    {ID_PANEL1, ID_BITMAPBUTTON1, ID_TOGGLEBUTTON1, ID_CHOICE1, ID_TOGGLEBUTTON4, ID_TOGGLEBUTTON5,
                     ID_TOGGLEBUTTON18, ID_BITMAPBUTTON12},
                    {"ID_PANEL1", "ID_BITMAPBUTTON1", "ID_TOGGLEBUTTON1", "ID_CHOICE1", "ID_TOGGLEBUTTON4",
                     "ID_TOGGLEBUTTON5", "ID_TOGGLEBUTTON18", "ID_BITMAPBUTTON12"},
                    {m_ch1Panel, m_ch1Tab, m_ch1OnToggle, m_ch1VoltsChoice, m_ch1CouplingToggle, m_ch1InvertToggle,
                     m_ch1FftToggle, m_ch1FftStrip});
    // The right-hand column is stacked with gaps of 4 units: the first channel covers 56 to 114,
    // this one 118 to 176, and the time-base panel starts at 180. A taller panel means moving all
    // those below it.
    NewChannelPanel(front, 118, kChannel2Colour,
                    {ID_PANEL2, ID_BITMAPBUTTON2, ID_TOGGLEBUTTON2, ID_CHOICE2, ID_TOGGLEBUTTON6, ID_TOGGLEBUTTON7,
                     ID_TOGGLEBUTTON19, ID_BITMAPBUTTON13},
                    {"ID_PANEL2", "ID_BITMAPBUTTON2", "ID_TOGGLEBUTTON2", "ID_CHOICE2", "ID_TOGGLEBUTTON6",
                     "ID_TOGGLEBUTTON7", "ID_TOGGLEBUTTON19", "ID_BITMAPBUTTON13"},
                    {m_ch2Panel, m_ch2Tab, m_ch2OnToggle, m_ch2VoltsChoice, m_ch2CouplingToggle, m_ch2InvertToggle,
                     m_ch2FftToggle, m_ch2FftStrip});

    // Math trace.
    m_mathPanel = NewPanel(front, ID_PANEL3, 608, 293, 145, 47, "ID_PANEL3");
    m_mathTab = NewColouredButton(m_mathPanel, ID_BITMAPBUTTON3, 3, 5, 16, 35, kMathColour,
                                  "ID_BITMAPBUTTON3");
    m_mathOnToggle = NewToggle(m_mathPanel, ID_TOGGLEBUTTON3, wxTRANSLATE("OFF"), 25, 5, 40, 20,
                               "ID_TOGGLEBUTTON3");
    // A click steps on from m_panel.math.function, not from this text, so the label has to name
    // the function the panel state starts with. The trigger source, cursor channel and calibrator
    // frequency buttons work the same way.
    m_mathFunctionButton = NewButton(m_mathPanel, ID_BUTTON4, wxTRANSLATE("CH1+CH2"), 70, 5, 70,
                                     20, "ID_BUTTON4");

    // Time base.
    m_timePanel = NewPanel(front, ID_PANEL4, 608, 180, 145, 47, "ID_PANEL4");
    m_timeTab = NewColouredButton(m_timePanel, ID_BITMAPBUTTON4, 3, 5, 16, 35, kFixedTabColour,
                                  "ID_BITMAPBUTTON4");
    m_timeTab->Disable();
    m_timeBaseChoice = NewChoice(m_timePanel, ID_CHOICE3, 25, 5, 115, 20, TimeBaseItems(),
                                 qv::kDefaultTimeBase, "ID_CHOICE3");

    // Trigger. The single-mode time-out choice and the countdown button take
    // turns in one place; the constructor moves the button there.
    m_triggerPanel = NewPanel(front, ID_PANEL5, 608, 231, 145, 58, "ID_PANEL5");
    m_triggerTab = NewColouredButton(m_triggerPanel, ID_BITMAPBUTTON5, 3, 5, 16, 45,
                                     kTriggerCursorColour, "ID_BITMAPBUTTON5");
    m_triggerSourceButton = NewButton(m_triggerPanel, ID_BUTTON2, wxTRANSLATE("CH1"), 25, 5, 30,
                                      20, "ID_BUTTON2");
    // Three buttons in one row: each as wide as its longest label needs.
    m_triggerEdgeToggle = NewToggle(m_triggerPanel, ID_TOGGLEBUTTON16, wxTRANSLATE("Falling"), 56,
                                    5, 41, 20, "ID_TOGGLEBUTTON16");
    // The row is packed with gaps of one unit: 25 to 55, 56 to 97 and 98 to 141 in a panel 145
    // wide. A longer label can gain room only at a neighbour's expense.
    m_triggerModeButton = NewButton(m_triggerPanel, ID_BUTTON5, wxTRANSLATE("Normal"), 98, 5, 43,
                                    20, "ID_BUTTON5");
    m_singleTimeoutChoice = NewChoice(m_triggerPanel, ID_CHOICE4, 25, 30, 50, 20,
                                      kSingleTimeoutItems, kSingleTimeoutDefault, "ID_CHOICE4");
    m_singleTimeoutChoice->SetToolTip(_("Single mode timeout"));
    m_countdownButton = NewButton(m_triggerPanel, ID_BUTTON9, wxTRANSLATE("Run"), 60, 30, 50, 20,
                                  "ID_BUTTON9", wxNO_BORDER);

    // Serial port. The search gauge shares the port list's place.
    m_portPanel = NewPanel(front, ID_PANEL6, 608, 5, 145, 47, "ID_PANEL6");
    m_portTab = NewColouredButton(m_portPanel, ID_BITMAPBUTTON23, 3, 5, 16, 35, kFixedTabColour,
                                  "ID_BITMAPBUTTON23");
    m_portTab->Disable();
    m_connectButton = NewButton(m_portPanel, ID_BUTTON1, wxTRANSLATE("Connect"), 25, 3, 74, 17,
                                "ID_BUTTON1");
    // Worked out once and used for both the list and the gauge, so the two cover each other
    // exactly. Only one of them may be visible at a time, and the list is the one shown first.
    const wxRect portList = At(m_portPanel, 25, 22, 75, 18);
    m_portCombo = new wxComboBox(m_portPanel, ID_COMBOBOX1, wxEmptyString, portList.GetPosition(),
                                 portList.GetSize(), 0, nullptr, 0, wxDefaultValidator, "ID_COMBOBOX1");
    m_searchGauge = new wxGauge(m_portPanel, ID_GAUGE1, 100, portList.GetPosition(), portList.GetSize(), 0,
                                wxDefaultValidator, "ID_GAUGE1");
    m_searchGauge->Hide();
    const wxRect indicator = At(m_portPanel, 105, 8, 28, 28);
    m_connectionBitmap = new wxStaticBitmap(m_portPanel, ID_STATICBITMAP2, wxNullBitmap, indicator.GetPosition(),
                                            indicator.GetSize(), 0, "ID_STATICBITMAP2");
    // Not connected until the start-up attempt: picture, name and hint set
    // together before the window is first painted (the Windows toolkit
    // stops at a debugging check on a picture that has none).
    SetConnectionPicture("conn_gray");
    m_deviceStatusText = new wxStaticText(m_portPanel, ID_STATICTEXT5, _("_____"),
                                          At(m_portPanel, 88, 24, 0, 0).GetPosition(), wxDefaultSize, 0,
                                          "ID_STATICTEXT5");
    // It lies across the right end of the port list, which reaches from 25 to 100 while the text
    // starts at 88, so it starts hidden. Its label can be set all the same, as the auto-set does.
    m_deviceStatusText->Hide();

    // Input warning and Start.
    m_startPanel = NewPanel(front, ID_PANEL8, 608, 405, 145, 47, "ID_PANEL8");
    m_warningBitmap = new wxStaticBitmap(m_startPanel, ID_STATICBITMAP1,
                                         WarningPicture(m_startPanel),
                                         At(m_startPanel, 5, 5, 0, 0).GetPosition(), wxDefaultSize, wxNO_BORDER,
                                         "ID_STATICBITMAP1");
    m_maxInputText = NewBoldText(m_startPanel, ID_STATICTEXT1, wxTRANSLATE("MAX 20Vpp"), 32, 5,
                                 "ID_STATICTEXT1");
    m_inputText = NewBoldText(m_startPanel, ID_STATICTEXT7, wxTRANSLATE("INPUT"), 48, 20,
                              "ID_STATICTEXT7");
    m_startButton = NewButton(m_startPanel, ID_BUTTON3, wxTRANSLATE("Start"), 95, 3, 46, 39,
                              "ID_BUTTON3");
    m_startButton->SetForegroundColour(wxColour(255, 0, 0));
    m_startButton->SetFont(ArialBold8());

    // Cursors. The X2 and Y2 controls stay hidden: they follow X and Y.
    m_cursorPanel = NewPanel(front, ID_PANEL9, 608, 344, 145, 57, "ID_PANEL9");
    // This tab leads the strips below: after its colour dialog OnCursorTabClick paints all four in
    // the tab's colour, even if the dialog was cancelled.
    m_cursorTab = NewColouredButton(m_cursorPanel, ID_BITMAPBUTTON6, 3, 3, 16, 50,
                                    kTriggerCursorColour, "ID_BITMAPBUTTON6");
    m_cursorXToggle = NewToggle(m_cursorPanel, ID_TOGGLEBUTTON8, wxTRANSLATE("X"), 25, 10, 35, 20,
                                "ID_TOGGLEBUTTON8");
    m_cursorXStrip = NewColouredButton(m_cursorPanel, ID_BITMAPBUTTON7, 25, 30, 35, 5,
                                       kTriggerCursorColour, "ID_BITMAPBUTTON7");
    m_cursorYToggle = NewToggle(m_cursorPanel, ID_TOGGLEBUTTON10, wxTRANSLATE("Y"), 65, 10, 35, 20,
                                "ID_TOGGLEBUTTON10");
    m_cursorYStrip = NewColouredButton(m_cursorPanel, ID_BITMAPBUTTON9, 65, 30, 35, 5,
                                       kTriggerCursorColour, "ID_BITMAPBUTTON9");
    m_cursorChannelButton = NewButton(m_cursorPanel, ID_BUTTON6, wxTRANSLATE("CH1"), 105, 10, 35,
                                      20, "ID_BUTTON6");
    m_cursorX2Toggle = NewToggle(m_cursorPanel, ID_TOGGLEBUTTON9, wxTRANSLATE("X2"), 112, 32, 30,
                                 15, "ID_TOGGLEBUTTON9");
    m_cursorX2Toggle->Hide();
    // Never seen, yet needed: its background colour is what ReadDisplayColours reports for the
    // second X cursor. PickPairColour keeps it equal to the visible strip's; the Y2 strip serves
    // the second Y cursor likewise.
    m_cursorX2Strip = NewColouredButton(m_cursorPanel, ID_BITMAPBUTTON8, 112, 48, 30, 5,
                                        kTriggerCursorColour, "ID_BITMAPBUTTON8");
    m_cursorX2Strip->Hide();
    m_cursorY2Toggle = NewToggle(m_cursorPanel, ID_TOGGLEBUTTON11, wxTRANSLATE("Y2"), 96, 40, 30,
                                 15, "ID_TOGGLEBUTTON11");
    m_cursorY2Toggle->Hide();
    m_cursorY2Strip = NewColouredButton(m_cursorPanel, ID_BITMAPBUTTON10, 96, 56, 30, 5,
                                        kTriggerCursorColour, "ID_BITMAPBUTTON10");
    m_cursorY2Strip->Hide();

    // Tool buttons; their pictures come from the resources (LoadToolPictures).
    m_toolPanel = NewPanel(front, ID_PANEL10, 5, 405, 315, 47, "ID_PANEL10");
    // The bottom row shares y 405 and height 47: this panel covers 5 to 320, the calibrator 324 to
    // 470, the log 473 to 605, and Start begins at 608, in line with the right-hand column.
    m_toolTab = NewColouredButton(m_toolPanel, ID_BITMAPBUTTON11, 3, 5, 16, 35, kFixedTabColour,
                                  "ID_BITMAPBUTTON11");
    m_toolTab->Disable();
    m_snapshotButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON18, 25,
                                     wxTRANSLATE("Save display view"), "ID_BITMAPBUTTON18");
    m_defaultColoursButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON17, 60,
                                           wxTRANSLATE("Restore default colour"),
                                           "ID_BITMAPBUTTON17");
    m_drawModeButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON24, 95,
                                     wxTRANSLATE("Vectors/dots"), "ID_BITMAPBUTTON24");
    m_saveSettingsButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON21, 130,
                                         wxTRANSLATE("Save all settings"), "ID_BITMAPBUTTON21");
    m_searchButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON20, 165,
                                   wxTRANSLATE("Search Quarvix"), "ID_BITMAPBUTTON20");
    m_helpButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON22, 200, wxTRANSLATE("Help"),
                                 "ID_BITMAPBUTTON22");
    m_aboutButton = NewToolButton(m_toolPanel, ID_BITMAPBUTTON14, 235, wxTRANSLATE("About"),
                                  "ID_BITMAPBUTTON14");
    // Made by the plain helper since it has no tooltip, but at the place and size the next tool
    // button would have (235 + 35 = 270). LoadToolPictures gives it a picture although it is
    // hidden.
    m_wrenchButton = NewBitmapButton(m_toolPanel, ID_BITMAPBUTTON19, 270, 8, 30, 30,
                                     "ID_BITMAPBUTTON19");
    m_wrenchButton->Hide();

    // Calibrator output and zero-level calibration.
    m_calPanel = NewPanel(front, ID_PANEL12, 324, 405, 146, 47, "ID_PANEL12");
    m_calTab = NewColouredButton(m_calPanel, ID_BITMAPBUTTON15, 3, 5, 16, 35, kFixedTabColour,
                                 "ID_BITMAPBUTTON15");
    m_calTab->Disable();
    m_calOutputToggle = NewToggle(m_calPanel, ID_TOGGLEBUTTON12, wxTRANSLATE("OFF"), 25, 4, 40, 18,
                                  "ID_TOGGLEBUTTON12");
    m_calFrequencyButton = NewButton(m_calPanel, ID_BUTTON7, wxTRANSLATE("CAL 1kHz"), 70, 4, 70,
                                     18, "ID_BUTTON7");
    // The longest label of the front panel: the button reaches left under
    // the tab's edge to hold it.
    m_zeroCalButton = NewButton(m_calPanel, ID_BUTTON8, wxTRANSLATE("Zero level calibration"), 21,
                                24, 121, 18, "ID_BUTTON8");

    // The scope screen: no children; the renderer draws on it and it takes
    // the mouse.
    m_screenPanel = NewPanel(front, ID_PANEL7, 5, 5, 600, 396, "ID_PANEL7");
}

// Gathers the colours from where they are kept: starts from the defaults and replaces each one
// whose control exists and has a valid background colour. The result is complete in any case, even
// before CreateControls has run.
qv::DisplayColours OrvelFrame::ReadDisplayColours() const {
    qv::DisplayColours colours = qv::DefaultDisplayColours();
    auto take = [&colours](qv::DisplayColour which, const wxWindow* holder) {
        if (!holder) return;  // before the controls exist the defaults stand
        const wxColour c = holder->GetBackgroundColour();
        if (c.IsOk()) colours[which] = qv::Rgb{c.Red(), c.Green(), c.Blue()};
    };
    // The pairs must match those in OnDefaultColoursClick, which writes the same controls from the
    // same entries; a mismatch would make a restored default turn up under another trace.
    take(qv::DisplayColour::Ch1, m_ch1Tab);
    take(qv::DisplayColour::Ch1Spectrum, m_ch1FftStrip);
    take(qv::DisplayColour::Ch2, m_ch2Tab);
    take(qv::DisplayColour::Ch2Spectrum, m_ch2FftStrip);
    take(qv::DisplayColour::Math, m_mathTab);
    take(qv::DisplayColour::Trigger, m_triggerTab);
    // Read like the others although the tab is disabled; it is not among the controls that
    // OnDefaultColoursClick repaints.
    take(qv::DisplayColour::Time, m_timeTab);
    take(qv::DisplayColour::Cursor, m_cursorTab);
    take(qv::DisplayColour::X1, m_cursorXStrip);
    take(qv::DisplayColour::X2, m_cursorX2Strip);
    take(qv::DisplayColour::Y1, m_cursorYStrip);
    take(qv::DisplayColour::Y2, m_cursorY2Strip);
    // The two references have no tab to hold a colour, so theirs come from the view options and
    // replace the defaults without a check.
    colours[qv::DisplayColour::RefA] = m_viewOptions.refAColour;
    colours[qv::DisplayColour::RefB] = m_viewOptions.refBColour;
    return colours;
}
