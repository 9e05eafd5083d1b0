// The front panel as built: every control found by its window name, with its
// identifier, kind, parent, place, size, label and state after start-up.
#include <wx/bmpbuttn.h>
#include <wx/scrolwin.h>
#include <wx/tglbtn.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelIds.h"

namespace {

// Compares a freshly built main window with a table of expected controls, one row per window. The
// fixture's SetUp builds a new frame for each test, so a test may resize it or remove its handlers
// without touching the next one. kControls serves three tests: one reads each row's properties,
// one reads the order of the rows as creation order, and one reads the identifiers. The remaining
// tests hold what the table has no column for: the scrolled window, list contents, fonts, resizing
// and event routes. Windows are looked up by name through Find, and private members are reached
// through Probe.
const int kDefault = -1;  // the toolkit's default size: not checked
// Has the same value as kDefault, but is compared only with the pressed field, where 0 and 1 are
// the real states.
const int kNone = -1;     // not a toggle

// One expected window. The fields are filled by position in kControls, so a new or moved field
// means changing each row as well.
struct ControlRow {
    const char* name;
    // Holds the address rather than the number, so the identifier is read when a test runs. The
    // table therefore does not depend on the identifiers being initialised before it.
    const long* id;
    const char* kind;    // the toolkit class
    // Also the key by which the creation-order test groups rows, so it has to match the parent's
    // window name exactly.
    const char* parent;  // window name of the parent
    // The position is relative to the parent, not to the frame. A w of kDefault switches off the
    // size check for both w and h, while x and y are checked in each row.
    int x, y, w, h;
    const char* label;   // nullptr: no label to check
    bool shown;
    bool enabled;
    // Any value other than kNone also requires the window to be a wxToggleButton.
    int pressed;         // toggles: 1 pressed, 0 released
    // A text must match exactly. With nullptr the outcome depends on the row: a wxPanel must have
    // no tip, ID_STATICTEXT5 is not checked, and any other control must have a tip of some
    // wording.
    const char* tooltip; // nullptr: any hint, but one (panels have none)
    // Used as a mask, so extra bits on the window are accepted and a value of 0 demands nothing.
    long style;          // style bits that must be set
};

const long kPanel = wxSTATIC_BORDER | wxTAB_TRAVERSAL;
const long kAuto = wxBU_AUTODRAW;
// Parent name in the panel rows and lookup name of the scrolled window itself. The scrolled window
// has no row in kControls, so tests that need it add it by hand.
const char* const kFront = "ID_SCROLLEDWINDOW1";

// In creation order: each panel, then its controls. The state is the one after
// construction in an empty folder: the single-mode pair hidden, the countdown
// button moved onto the time-out choice's place.
const ControlRow kControls[] = {
    {"ID_PANEL13", &ID_PANEL13, "wxPanel", kFront, 473, 405, 132, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON16", &ID_BITMAPBUTTON16, "wxBitmapButton", "ID_PANEL13", 3, 5, 16, 35, nullptr, true, false, kNone, nullptr, kAuto},
    // RECORD: disabled at the default "250 us/div", which cannot be recorded.
    {"ID_TOGGLEBUTTON13", &ID_TOGGLEBUTTON13, "wxToggleButton", "ID_PANEL13", 25, 4, 60, 18, "RECORD", true, false, 0, nullptr, 0},
    {"ID_TOGGLEBUTTON14", &ID_TOGGLEBUTTON14, "wxToggleButton", "ID_PANEL13", 25, 24, 60, 18, "Open Log", true, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON25", &ID_BITMAPBUTTON25, "wxBitmapButton", "ID_PANEL13", 95, 8, 30, 30, nullptr, true, true, kNone, "Start log analizer", kAuto},

    {"ID_PANEL1", &ID_PANEL1, "wxPanel", kFront, 608, 56, 145, 58, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON1", &ID_BITMAPBUTTON1, "wxBitmapButton", "ID_PANEL1", 3, 5, 16, 46, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON1", &ID_TOGGLEBUTTON1, "wxToggleButton", "ID_PANEL1", 25, 5, 30, 20, "ON", true, true, 1, nullptr, 0},
    {"ID_CHOICE1", &ID_CHOICE1, "wxChoice", "ID_PANEL1", 58, 5, 82, 20, nullptr, true, true, kNone, nullptr, 0},
    {"ID_TOGGLEBUTTON4", &ID_TOGGLEBUTTON4, "wxToggleButton", "ID_PANEL1", 25, 30, 40, 20, "DC", true, true, 0, nullptr, 0},
    {"ID_TOGGLEBUTTON5", &ID_TOGGLEBUTTON5, "wxToggleButton", "ID_PANEL1", 70, 30, 30, 20, "Inv", true, true, 0, nullptr, 0},
    {"ID_TOGGLEBUTTON18", &ID_TOGGLEBUTTON18, "wxToggleButton", "ID_PANEL1", 105, 30, 35, 15, "FFT", true, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON12", &ID_BITMAPBUTTON12, "wxBitmapButton", "ID_PANEL1", 105, 45, 35, 5, nullptr, true, true, kNone, nullptr, kAuto},

    {"ID_PANEL2", &ID_PANEL2, "wxPanel", kFront, 608, 118, 145, 58, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON2", &ID_BITMAPBUTTON2, "wxBitmapButton", "ID_PANEL2", 3, 5, 16, 46, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON2", &ID_TOGGLEBUTTON2, "wxToggleButton", "ID_PANEL2", 25, 5, 30, 20, "ON", true, true, 1, nullptr, 0},
    {"ID_CHOICE2", &ID_CHOICE2, "wxChoice", "ID_PANEL2", 58, 5, 82, 20, nullptr, true, true, kNone, nullptr, 0},
    {"ID_TOGGLEBUTTON6", &ID_TOGGLEBUTTON6, "wxToggleButton", "ID_PANEL2", 25, 30, 40, 20, "DC", true, true, 0, nullptr, 0},
    {"ID_TOGGLEBUTTON7", &ID_TOGGLEBUTTON7, "wxToggleButton", "ID_PANEL2", 70, 30, 30, 20, "Inv", true, true, 0, nullptr, 0},
    {"ID_TOGGLEBUTTON19", &ID_TOGGLEBUTTON19, "wxToggleButton", "ID_PANEL2", 105, 30, 35, 15, "FFT", true, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON13", &ID_BITMAPBUTTON13, "wxBitmapButton", "ID_PANEL2", 105, 45, 35, 5, nullptr, true, true, kNone, nullptr, kAuto},

    {"ID_PANEL3", &ID_PANEL3, "wxPanel", kFront, 608, 293, 145, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON3", &ID_BITMAPBUTTON3, "wxBitmapButton", "ID_PANEL3", 3, 5, 16, 35, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON3", &ID_TOGGLEBUTTON3, "wxToggleButton", "ID_PANEL3", 25, 5, 40, 20, "OFF", true, true, 0, nullptr, 0},
    {"ID_BUTTON4", &ID_BUTTON4, "wxButton", "ID_PANEL3", 70, 5, 70, 20, "CH1+CH2", true, true, kNone, nullptr, 0},

    {"ID_PANEL4", &ID_PANEL4, "wxPanel", kFront, 608, 180, 145, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON4", &ID_BITMAPBUTTON4, "wxBitmapButton", "ID_PANEL4", 3, 5, 16, 35, nullptr, true, false, kNone, nullptr, kAuto},
    {"ID_CHOICE3", &ID_CHOICE3, "wxChoice", "ID_PANEL4", 25, 5, 115, 20, nullptr, true, true, kNone, nullptr, 0},

    {"ID_PANEL5", &ID_PANEL5, "wxPanel", kFront, 608, 231, 145, 58, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON5", &ID_BITMAPBUTTON5, "wxBitmapButton", "ID_PANEL5", 3, 5, 16, 45, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_BUTTON2", &ID_BUTTON2, "wxButton", "ID_PANEL5", 25, 5, 30, 20, "CH1", true, true, kNone, nullptr, 0},
    {"ID_TOGGLEBUTTON16", &ID_TOGGLEBUTTON16, "wxToggleButton", "ID_PANEL5", 56, 5, 41, 20, "Falling", true, true, 0, nullptr, 0},
    {"ID_BUTTON5", &ID_BUTTON5, "wxButton", "ID_PANEL5", 98, 5, 43, 20, "Normal", true, true, kNone, nullptr, 0},
    {"ID_CHOICE4", &ID_CHOICE4, "wxChoice", "ID_PANEL5", 25, 30, 50, 20, nullptr, false, true, kNone, "Single mode timeout", 0},
    {"ID_BUTTON9", &ID_BUTTON9, "wxButton", "ID_PANEL5", 25, 30, 50, 20, "Run", false, true, kNone, nullptr, wxNO_BORDER},

    {"ID_PANEL6", &ID_PANEL6, "wxPanel", kFront, 608, 5, 145, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON23", &ID_BITMAPBUTTON23, "wxBitmapButton", "ID_PANEL6", 3, 5, 16, 35, nullptr, true, false, kNone, nullptr, kAuto},
    {"ID_BUTTON1", &ID_BUTTON1, "wxButton", "ID_PANEL6", 25, 3, 74, 17, "Connect", true, true, kNone, nullptr, 0},
    {"ID_COMBOBOX1", &ID_COMBOBOX1, "wxComboBox", "ID_PANEL6", 25, 22, 75, 18, nullptr, true, true, kNone, nullptr, 0},
    {"ID_GAUGE1", &ID_GAUGE1, "wxGauge", "ID_PANEL6", 25, 22, 75, 18, nullptr, false, true, kNone, nullptr, 0},
    {"ID_STATICBITMAP2", &ID_STATICBITMAP2, "wxStaticBitmap", "ID_PANEL6", 105, 8, 28, 28, nullptr, true, true, kNone, nullptr, 0},
    // Created as "_____"; the connection attempt at start-up writes the device
    // status into it.
    {"ID_STATICTEXT5", &ID_STATICTEXT5, "wxStaticText", "ID_PANEL6", 88, 24, kDefault, kDefault, nullptr, false, true, kNone, nullptr, 0},

    {"ID_PANEL8", &ID_PANEL8, "wxPanel", kFront, 608, 405, 145, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_STATICBITMAP1", &ID_STATICBITMAP1, "wxStaticBitmap", "ID_PANEL8", 5, 5, kDefault, kDefault, nullptr, true, true, kNone, nullptr, wxNO_BORDER},
    {"ID_STATICTEXT1", &ID_STATICTEXT1, "wxStaticText", "ID_PANEL8", 32, 5, kDefault, kDefault, "MAX 20Vpp", true, true, kNone, nullptr, 0},
    {"ID_STATICTEXT7", &ID_STATICTEXT7, "wxStaticText", "ID_PANEL8", 48, 20, kDefault, kDefault, "INPUT", true, true, kNone, nullptr, 0},
    {"ID_BUTTON3", &ID_BUTTON3, "wxButton", "ID_PANEL8", 95, 3, 46, 39, "Start", true, true, kNone, nullptr, 0},

    {"ID_PANEL9", &ID_PANEL9, "wxPanel", kFront, 608, 344, 145, 57, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON6", &ID_BITMAPBUTTON6, "wxBitmapButton", "ID_PANEL9", 3, 3, 16, 50, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON8", &ID_TOGGLEBUTTON8, "wxToggleButton", "ID_PANEL9", 25, 10, 35, 20, "X", true, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON7", &ID_BITMAPBUTTON7, "wxBitmapButton", "ID_PANEL9", 25, 30, 35, 5, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON10", &ID_TOGGLEBUTTON10, "wxToggleButton", "ID_PANEL9", 65, 10, 35, 20, "Y", true, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON9", &ID_BITMAPBUTTON9, "wxBitmapButton", "ID_PANEL9", 65, 30, 35, 5, nullptr, true, true, kNone, nullptr, kAuto},
    {"ID_BUTTON6", &ID_BUTTON6, "wxButton", "ID_PANEL9", 105, 10, 35, 20, "CH1", true, true, kNone, nullptr, 0},
    {"ID_TOGGLEBUTTON9", &ID_TOGGLEBUTTON9, "wxToggleButton", "ID_PANEL9", 112, 32, 30, 15, "X2", false, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON8", &ID_BITMAPBUTTON8, "wxBitmapButton", "ID_PANEL9", 112, 48, 30, 5, nullptr, false, true, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON11", &ID_TOGGLEBUTTON11, "wxToggleButton", "ID_PANEL9", 96, 40, 30, 15, "Y2", false, true, 0, nullptr, 0},
    {"ID_BITMAPBUTTON10", &ID_BITMAPBUTTON10, "wxBitmapButton", "ID_PANEL9", 96, 56, 30, 5, nullptr, false, true, kNone, nullptr, kAuto},

    {"ID_PANEL10", &ID_PANEL10, "wxPanel", kFront, 5, 405, 315, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON11", &ID_BITMAPBUTTON11, "wxBitmapButton", "ID_PANEL10", 3, 5, 16, 35, nullptr, true, false, kNone, nullptr, kAuto},
    {"ID_BITMAPBUTTON18", &ID_BITMAPBUTTON18, "wxBitmapButton", "ID_PANEL10", 25, 8, 30, 30, nullptr, true, true, kNone, "Save display view", kAuto},
    {"ID_BITMAPBUTTON17", &ID_BITMAPBUTTON17, "wxBitmapButton", "ID_PANEL10", 60, 8, 30, 30, nullptr, true, true, kNone, "Restore default colour", kAuto},
    {"ID_BITMAPBUTTON24", &ID_BITMAPBUTTON24, "wxBitmapButton", "ID_PANEL10", 95, 8, 30, 30, nullptr, true, true, kNone, "Vectors/dots", kAuto},
    {"ID_BITMAPBUTTON21", &ID_BITMAPBUTTON21, "wxBitmapButton", "ID_PANEL10", 130, 8, 30, 30, nullptr, true, true, kNone, "Save all settings", kAuto},
    {"ID_BITMAPBUTTON20", &ID_BITMAPBUTTON20, "wxBitmapButton", "ID_PANEL10", 165, 8, 30, 30, nullptr, true, true, kNone, "Search Quarvix", kAuto},
    {"ID_BITMAPBUTTON22", &ID_BITMAPBUTTON22, "wxBitmapButton", "ID_PANEL10", 200, 8, 30, 30, nullptr, true, true, kNone, "Help", kAuto},
    {"ID_BITMAPBUTTON14", &ID_BITMAPBUTTON14, "wxBitmapButton", "ID_PANEL10", 235, 8, 30, 30, nullptr, true, true, kNone, "About", kAuto},
    {"ID_BITMAPBUTTON19", &ID_BITMAPBUTTON19, "wxBitmapButton", "ID_PANEL10", 270, 8, 30, 30, nullptr, false, true, kNone, nullptr, kAuto},

    {"ID_PANEL12", &ID_PANEL12, "wxPanel", kFront, 324, 405, 146, 47, nullptr, true, true, kNone, nullptr, kPanel},
    {"ID_BITMAPBUTTON15", &ID_BITMAPBUTTON15, "wxBitmapButton", "ID_PANEL12", 3, 5, 16, 35, nullptr, true, false, kNone, nullptr, kAuto},
    {"ID_TOGGLEBUTTON12", &ID_TOGGLEBUTTON12, "wxToggleButton", "ID_PANEL12", 25, 4, 40, 18, "OFF", true, true, 0, nullptr, 0},
    {"ID_BUTTON7", &ID_BUTTON7, "wxButton", "ID_PANEL12", 70, 4, 70, 18, "CAL 1kHz", true, true, kNone, nullptr, 0},
    {"ID_BUTTON8", &ID_BUTTON8, "wxButton", "ID_PANEL12", 21, 24, 121, 18, "Zero level calibration", true, true, kNone, nullptr, 0},

    {"ID_PANEL7", &ID_PANEL7, "wxPanel", kFront, 5, 5, 600, 396, nullptr, true, true, kNone, nullptr, kPanel},
};

class ControlInventoryTest : public qvtest::FrameTest {
protected:
    // Searches the frame and everything below it, and gives nullptr when no window matches.
    // Callers pass the result through an ASSERT or a checked cast where they need to tell a
    // missing window from a wrong one.
    wxWindow* Find(const char* name) { return wxWindow::FindWindowByName(name, frame); }
};

TEST_F(ControlInventoryTest, EveryControlIsInPlaceWithItsLabelAndState) {
    // An ASSERT that fails ends the whole test, so the rows after a missing window are not looked
    // at in that run. A failed EXPECT lets the row and the loop go on.
    for (const ControlRow& row : kControls) {
        // Adds the row's name to each failure message inside the loop; without it a failed
        // comparison would not say which control it belongs to.
        SCOPED_TRACE(row.name);
        wxWindow* w = Find(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetId(), *row.id);
        EXPECT_EQ(w->GetName().ToStdString(), row.name);
        // Compares the exact class name, which a cast could not do: a wxBitmapButton is also a
        // wxButton and would pass as one. The toolkit's class names are wide strings here, hence
        // the conversion of row.kind.
        EXPECT_STREQ(w->GetClassInfo()->GetClassName(), wxString(row.kind).wc_str());
        ASSERT_NE(w->GetParent(), nullptr);
        EXPECT_EQ(w->GetParent()->GetName().ToStdString(), row.parent);
        // Relative to the parent: ID_BUTTON9 is expected at (25, 30) inside ID_PANEL5, which
        // itself stands at (608, 231), so it appears at (633, 261) on the front panel.
        EXPECT_EQ(w->GetPosition(), wxPoint(row.x, row.y));
        if (row.w != kDefault) {
            EXPECT_EQ(w->GetSize(), wxSize(row.w, row.h));
        }
        // Rows without a label are skipped rather than expected to be empty, because a choice or a
        // bitmap button has no fixed caption to compare.
        if (row.label) {
            EXPECT_EQ(w->GetLabel().ToStdString(), row.label);
        }
        // Reads the window's own flag, so a control counts as shown even if the windows above it
        // are not on the screen.
        EXPECT_EQ(w->IsShown(), row.shown);
        // Unlike IsShown, this also takes the parents into account: a disabled panel would make
        // the rows of its controls fail too.
        EXPECT_EQ(w->IsEnabled(), row.enabled);
        if (row.pressed != kNone) {
            // The cast gives nullptr for any other class, so a pressed value in the row of a plain
            // button stops at the ASSERT instead of calling GetValue on the wrong type.
            auto* toggle = wxDynamicCast(w, wxToggleButton);
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->GetValue(), row.pressed == 1);
        }
        // The order of the three branches matters: an expected text wins, then panels must be
        // without a tip, and the rest must have one. ID_BITMAPBUTTON22 is compared with "Help",
        // ID_PANEL1 with the empty string, and ID_CHOICE1 needs just some text.
        if (row.tooltip) {
            EXPECT_EQ(w->GetToolTipText().ToStdString(), row.tooltip);
        } else if (std::string(row.kind) == "wxPanel") {
            EXPECT_EQ(w->GetToolTipText().ToStdString(), "");
        } else if (std::string(row.name) != "ID_STATICTEXT5") {  // never shown: a record of the state
            EXPECT_FALSE(w->GetToolTipText().empty()) << "a control without a tool tip";
        }
        // Keeps the required bits and compares them with the full mask, so all of them must be
        // set. For a panel, both the static border and the tab traversal bit are needed; one alone
        // fails.
        EXPECT_EQ(w->GetWindowStyleFlag() & row.style, row.style);
    }
}

TEST_F(ControlInventoryTest, ControlsAreCreatedPanelByPanelInOrder) {
    // Window children keep their creation order.
    std::map<std::string, std::vector<std::string>> expected;
    // The first use of a parent's name creates its empty list, and later rows are appended, so
    // each list keeps the table's order. The list for kFront has ID_PANEL3 before ID_PANEL4
    // although ID_PANEL3 lies lower on the front panel (y 293 against 180): creation order counts,
    // not place.
    for (const ControlRow& row : kControls) expected[row.parent].push_back(row.name);
    // Visits just the windows named as a parent in some row. ID_PANEL7 is never one, so its
    // children are not compared.
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.first);
        wxWindow* parent = Find(entry.first.c_str());
        ASSERT_NE(parent, nullptr);
        std::vector<std::string> actual;
        // Takes the direct children only; controls inside a panel are compared when the loop
        // reaches that panel's own entry.
        for (wxWindow* child : parent->GetChildren()) actual.push_back(child->GetName().ToStdString());
        // Compares whole lists, so besides a wrong order an extra or a missing child fails as
        // well. A control added to the front panel therefore needs a row at the matching place in
        // kControls.
        EXPECT_EQ(actual, entry.second);
    }
}

TEST_F(ControlInventoryTest, TheScrolledWindowIsTheFramesOnlyChildAndFillsIt) {
    wxWindow* front = Find(kFront);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetId(), ID_SCROLLEDWINDOW1);
    EXPECT_STREQ(front->GetClassInfo()->GetClassName(), L"wxScrolledWindow");
    // An ASSERT, because the next line takes the first entry of the list and would have nothing to
    // read if the list were empty.
    ASSERT_EQ(frame->GetChildren().GetCount(), 1u);
    EXPECT_EQ(frame->GetChildren().GetFirst()->GetData(), front);
    EXPECT_EQ(front->GetPosition(), wxPoint(0, 0));
    // Compared with the client size, since the frame's full size also includes its border and
    // title bar.
    EXPECT_EQ(front->GetSize(), frame->GetClientSize());
    // Ties the lookup by name to the frame's own pointer, which the resize test uses to reach the
    // same window.
    EXPECT_EQ(front, Probe(frame).m_scrolledWindow);
}

TEST_F(ControlInventoryTest, IdentifiersAreDistinctAndTaken) {
    // A set drops repeated values, so two windows sharing an identifier show up as a size that is
    // too small.
    std::set<long> ids;
    for (const ControlRow& row : kControls) ids.insert(*row.id);
    ids.insert(ID_SCROLLEDWINDOW1);
    ids.insert(ID_TIMER1);
    ids.insert(ID_TIMER2);
    // The 3 stands for the scrolled window and the two timers inserted above. With 74 rows the set
    // must hold 77 values, and a single shared identifier would leave 76. An identifier added by
    // hand here must raise the 3 too.
    EXPECT_EQ(ids.size(), std::size(kControls) + 3);
    // -1 is wxID_ANY. A handler connected for that value would match events from any control
    // instead of one.
    EXPECT_EQ(ids.count(-1), 0u);
    // Timer events are told apart by identifier, so each timer must carry the one its handler is
    // connected for; the route table below lists the same two.
    EXPECT_EQ(Probe(frame).m_displayTimer.GetId(), ID_TIMER1);
    EXPECT_EQ(Probe(frame).m_countdownTimer.GetId(), ID_TIMER2);
}

TEST_F(ControlInventoryTest, ChoicesHoldTheirItemsWithTheDefaultSelected) {
    const std::vector<std::string> volts = {"5 V/div", "2 V/div", "1 V/div", "500 mV/div",
                                            "200 mV/div", "100 mV/div", "GND"};
    // The position in the list is the selection index, counted from 0. Index 9 is "250 us/div",
    // the default at which the RECORD toggle is expected to be disabled in kControls.
    const std::vector<std::string> timeBase = {
        "250 ns/div", "500 ns/div", "1 us/div",   "2,5 us/div", "5 us/div",
        "10 us/div",  "25 us/div",  "50 us/div",  "100 us/div", "250 us/div",
        "500 us/div", "1 ms/div",   "2,5 ms/div", "5 ms/div",   "10 ms/div",
        "25 ms/div",  "50 ms/div",  "100 ms/div", "250 ms/div"};
    const std::vector<std::string> timeouts = {"10 s", "20 s", "30 s", "60 s", "120 s"};
    struct ChoiceRow {
        const char* name;
        // Points to one of the lists above, so both channels can share volts without a copy. The
        // lists have to be declared before the rows and live as long as they do.
        const std::vector<std::string>* items;
        int selection;
    };
    // The last number is an index: 1 in volts is "2 V/div", 9 in timeBase is "250 us/div" and 0 in
    // timeouts is "10 s". Inserting an item before the default shifts it.
    const ChoiceRow rows[] = {{"ID_CHOICE1", &volts, 1},
                              {"ID_CHOICE2", &volts, 1},
                              {"ID_CHOICE3", &timeBase, 9},
                              {"ID_CHOICE4", &timeouts, 0}};
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The cast passes a null window through as null, so the ASSERT below covers both a missing
        // control and one of another class.
        auto* choice = wxDynamicCast(Find(row.name), wxChoice);
        ASSERT_NE(choice, nullptr);
        std::vector<std::string> items;
        for (const wxString& s : choice->GetStrings()) items.push_back(s.ToStdString());
        // Compares texts, order and count together, down to the decimal comma in "2,5 us/div".
        EXPECT_EQ(items, *row.items);
        EXPECT_EQ(choice->GetSelection(), row.selection);
    }
    // Reads the same default through the frame's own member, so a pointer to a choice with another
    // selection would be noticed.
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), 9);

    // Checked for presence and class alone; its entries and selection are left open.
    auto* combo = wxDynamicCast(Find("ID_COMBOBOX1"), wxComboBox);
    ASSERT_NE(combo, nullptr);
    auto* gauge = wxDynamicCast(Find("ID_GAUGE1"), wxGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->GetRange(), 100);
}

TEST_F(ControlInventoryTest, BoldLabelsAndTheRedStartButton) {
    // The two input labels and the Start button share one font, so a single loop covers them.
    for (const char* name : {"ID_STATICTEXT1", "ID_STATICTEXT7", "ID_BUTTON3"}) {
        SCOPED_TRACE(name);
        const wxFont font = Find(name)->GetFont();
        EXPECT_EQ(font.GetPointSize(), 8);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
        EXPECT_FALSE(font.GetUnderlined());
        EXPECT_EQ(font.GetFaceName(), "Arial");
    }
    // Red is expected of the Start button only; the loop above does not look at the colour of the
    // labels.
    EXPECT_EQ(Find("ID_BUTTON3")->GetForegroundColour(), wxColour(255, 0, 0));
    auto* warning = wxDynamicCast(Find("ID_STATICBITMAP1"), wxStaticBitmap);
    ASSERT_NE(warning, nullptr);
    // The table leaves this bitmap's size unchecked, so this line is what shows that a usable
    // picture is in place.
    EXPECT_TRUE(warning->GetBitmap().IsOk());
    auto* indicator = wxDynamicCast(Find("ID_STATICBITMAP2"), wxStaticBitmap);
    // For the indicator the class is enough; nothing is asked of its picture here.
    ASSERT_NE(indicator, nullptr);
}

// The first size is the smallest; a larger window keeps every control's
// size and moves only those right of or below the screen.
TEST_F(ControlInventoryTest, TheFrameGrowsFromItsFirstSizeOnly) {
    // The minimum equals the starting size, which is why the frame can grow from it but not shrink
    // below it.
    EXPECT_EQ(frame->GetMinSize(), wxSize(770, 485));
    EXPECT_EQ(frame->GetSize(), wxSize(770, 485));
    // Asks for less than the minimum in both directions; the frame is expected to stay at 770 by
    // 485.
    frame->SetSize(500, 300);
    // Waits a fixed time because no change is expected, so there is no condition to wait for.
    // Checking at once could pass before a late resize arrived.
    qvtest::PumpFor(100);
    EXPECT_EQ(frame->GetSize(), wxSize(770, 485));
    wxWindow* front = Probe(frame).m_scrolledWindow;
    std::vector<std::pair<wxWindow*, wxRect>> before;
    // Taken while the frame has its starting size, so these rectangles are the reference both for
    // the enlarged layout and for the return to it.
    for (wxWindow* child : front->GetChildren()) before.push_back({child, child->GetRect()});
    frame->SetSize(1000, 700);
    // A resize is completed through events, so the loop has to run before positions are read. The
    // result of the wait is not used, which is why the size is asserted again on the next line.
    qvtest::PumpUntil([&] { return frame->GetSize() == wxSize(1000, 700); }, 2000);
    EXPECT_EQ(frame->GetSize(), wxSize(1000, 700));
    for (const auto& [child, r] : before) {
        // The screen is the one child that may change its size, so it is left out of the
        // comparison while the frame is enlarged.
        if (child == Probe(frame).m_screenPanel) continue;
        const wxRect now = child->GetRect();
        EXPECT_EQ(now.GetSize(), r.GetSize()) << child->GetName();
        // The limit 605 is the right edge of ID_PANEL7 (5 + 600), and 230 is the added width (1000
        // - 770). ID_PANEL1 starts at x 608 and must move to 838, while ID_PANEL13 at 473 keeps
        // its x.
        EXPECT_EQ(now.x, r.x >= 605 ? r.x + 230 : r.x) << child->GetName();
        // The same for height: 401 is the bottom edge of ID_PANEL7 (5 + 396), and 215 is 700 -
        // 485. The two axes are independent: ID_PANEL8 goes from (608, 405) to (838, 620),
        // ID_PANEL10 from (5, 405) to (5, 620), and ID_PANEL1 stays at y 56.
        EXPECT_EQ(now.y, r.y >= 401 ? r.y + 215 : r.y) << child->GetName();
    }
    frame->SetSize(770, 485);
    qvtest::PumpUntil([&] { return frame->GetSize() == wxSize(770, 485); }, 2000);
    // Here the screen is included: after the return to the first size each child must have its old
    // rectangle exactly, so a shift left over from growing and shrinking is caught.
    for (const auto& [child, r] : before) EXPECT_EQ(child->GetRect(), r) << child->GetName();
}

// Removing a handler succeeds only if exactly that handler was connected for
// that identifier and event type.
struct Route {
    // Null in the mouse table, where the handlers are removed with wxID_ANY and the field is not
    // read.
    const long* id;
    wxEventType type;
    // The common type to which wxCommandEventHandler, wxTimerEventHandler and wxMouseEventHandler
    // cast a member function. It lets handlers with different event classes share one table.
    wxObjectEventFunction handler;
    // Used only as trace text in failure messages.
    const char* what;
};

TEST_F(ControlInventoryTest, EveryHandlerIsConnectedToItsControl) {
    // These routes are looked up on the frame, since command events travel from a control up
    // through its parents and timer events go to the timer's owner. A handler shared by two
    // controls needs a row for each: OnVoltsSelect is listed for ID_CHOICE1 and for ID_CHOICE2,
    // and removing the first must leave the second in place.
    const Route routes[] = {
        {&ID_BUTTON1, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnConnectClick), "Connect"},
        {&ID_BITMAPBUTTON20, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnSearchClick), "search"},
        {&ID_TOGGLEBUTTON13, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnRecordToggle), "record"},
        {&ID_TOGGLEBUTTON14, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnOpenLogToggle), "open log"},
        {&ID_BITMAPBUTTON21, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnSaveSettingsClick), "save settings"},
        {&ID_BITMAPBUTTON1, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh1TabClick), "CH1 tab"},
        {&ID_BITMAPBUTTON12, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh1FftStripClick), "CH1 FFT strip"},
        {&ID_BITMAPBUTTON2, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh2TabClick), "CH2 tab"},
        {&ID_BITMAPBUTTON13, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCh2FftStripClick), "CH2 FFT strip"},
        {&ID_BITMAPBUTTON3, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnMathTabClick), "Math tab"},
        {&ID_BITMAPBUTTON5, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerTabClick), "Trig tab"},
        {&ID_BITMAPBUTTON6, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorTabClick), "Cursor tab"},
        {&ID_BITMAPBUTTON7, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorXStripClick), "X strip"},
        {&ID_BITMAPBUTTON8, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorX2StripClick), "X2 strip"},
        {&ID_BITMAPBUTTON9, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorYStripClick), "Y strip"},
        {&ID_BITMAPBUTTON10, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorY2StripClick), "Y2 strip"},
        {&ID_BITMAPBUTTON17, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnDefaultColoursClick), "default colours"},
        {&ID_BITMAPBUTTON18, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnSnapshotClick), "snapshot"},
        {&ID_BUTTON3, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnStartClick), "Start"},
        {&ID_BUTTON5, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerModeClick), "trigger mode"},
        {&ID_BUTTON9, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCountdownButtonClick), "countdown"},
        {&ID_TOGGLEBUTTON1, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh1OnToggle), "CH1 on"},
        {&ID_TOGGLEBUTTON2, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh2OnToggle), "CH2 on"},
        {&ID_TOGGLEBUTTON4, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh1CouplingToggle), "CH1 coupling"},
        {&ID_TOGGLEBUTTON6, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCh2CouplingToggle), "CH2 coupling"},
        {&ID_CHOICE1, wxEVT_CHOICE, wxCommandEventHandler(OrvelFrame::OnVoltsSelect), "CH1 volts"},
        {&ID_CHOICE2, wxEVT_CHOICE, wxCommandEventHandler(OrvelFrame::OnVoltsSelect), "CH2 volts"},
        {&ID_CHOICE3, wxEVT_CHOICE, wxCommandEventHandler(OrvelFrame::OnTimeBaseSelect), "time base"},
        {&ID_TOGGLEBUTTON3, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnMathOnToggle), "math on"},
        {&ID_BUTTON4, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnMathFunctionClick), "math function"},
        {&ID_TOGGLEBUTTON16, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerEdgeToggle), "edge"},
        {&ID_BUTTON2, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnTriggerSourceClick), "trigger source"},
        {&ID_TOGGLEBUTTON8, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCursorXToggle), "cursor X"},
        {&ID_TOGGLEBUTTON10, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCursorYToggle), "cursor Y"},
        {&ID_BUTTON6, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCursorChannelClick), "cursor channel"},
        {&ID_BITMAPBUTTON24, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnDrawModeClick), "draw mode"},
        {&ID_TOGGLEBUTTON12, wxEVT_TOGGLEBUTTON, wxCommandEventHandler(OrvelFrame::OnCalOutputToggle), "cal output"},
        {&ID_BUTTON7, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnCalFrequencyClick), "cal frequency"},
        {&ID_BUTTON8, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnZeroCalClick), "zero cal"},
        {&ID_BITMAPBUTTON14, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnAboutClick), "About"},
        {&ID_BITMAPBUTTON25, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnAnalyserButtonClick), "analyser"},
        {&ID_BITMAPBUTTON22, wxEVT_BUTTON, wxCommandEventHandler(OrvelFrame::OnHelpClick), "Help"},
        {&ID_TIMER1, wxEVT_TIMER, wxTimerEventHandler(OrvelFrame::OnDisplayTimer), "display timer"},
        {&ID_TIMER2, wxEVT_TIMER, wxTimerEventHandler(OrvelFrame::OnCountdownTimer), "countdown timer"},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        // Removes the route for real, so the frame no longer reacts to that control for the rest
        // of this test. Disconnect finds handlers added with Connect; one added through an event
        // table or Bind would not be found and would fail here.
        EXPECT_TRUE(frame->Disconnect(*r.id, r.type, r.handler));
        // Exactly once: a second removal finds nothing.
        EXPECT_FALSE(frame->Disconnect(*r.id, r.type, r.handler));
    }

    // Mouse events do not travel up to the parent as command events do, so these handlers are
    // looked for on the screen panel itself and not on the frame.
    const Route mouse[] = {
        {nullptr, wxEVT_LEFT_DOWN, wxMouseEventHandler(OrvelFrame::OnScreenLeftDown), "left down"},
        {nullptr, wxEVT_LEFT_UP, wxMouseEventHandler(OrvelFrame::OnScreenLeftUp), "left up"},
        {nullptr, wxEVT_MOTION, wxMouseEventHandler(OrvelFrame::OnScreenMotion), "motion"},
        {nullptr, wxEVT_ENTER_WINDOW, wxMouseEventHandler(OrvelFrame::OnScreenEnter), "enter"},
        {nullptr, wxEVT_LEAVE_WINDOW, wxMouseEventHandler(OrvelFrame::OnScreenLeave), "leave"},
    };
    wxWindow* screen = Find("ID_PANEL7");
    ASSERT_NE(screen, nullptr);
    for (const Route& r : mouse) {
        SCOPED_TRACE(r.what);
        // The handlers are connected on the panel but run on the frame, so the frame is passed as
        // the receiving object and has to match the one given when they were connected.
        EXPECT_TRUE(screen->Disconnect(wxID_ANY, r.type, r.handler, nullptr, frame));
    }
}

TEST_F(ControlInventoryTest, ControlsWithoutHandlersReachNone) {
    // The X2/Y2 toggles and the disabled tabs are read by other code only:
    // no command handler of the frame runs for them. (Inv and FFT have one:
    // it publishes the panel and draws the change.)
    for (const char* name : {"ID_TOGGLEBUTTON9", "ID_TOGGLEBUTTON11"}) {
        SCOPED_TRACE(name);
        wxWindow* w = Find(name);
        ASSERT_NE(w, nullptr);
        // Built by hand with the control's identifier, because the frame's routes are chosen by
        // event type and identifier.
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, w->GetId());
        // Names the sender as a real click would, for any handler that asks which control the
        // event came from.
        event.SetEventObject(w);
        // False means that no handler took the event, or that one ran and skipped it. The event
        // starts at the frame, so a handler on the control or its panel is not asked.
        EXPECT_FALSE(frame->ProcessWindowEvent(event));
    }
    // Five of these are disabled in kControls, and ID_BITMAPBUTTON19 is enabled but hidden, so a
    // user cannot click any of them at start-up. Handing the event directly to the frame bypasses
    // both states and tests the routes alone.
    for (const char* name : {"ID_BITMAPBUTTON23", "ID_BITMAPBUTTON4", "ID_BITMAPBUTTON11",
                             "ID_BITMAPBUTTON15", "ID_BITMAPBUTTON16", "ID_BITMAPBUTTON19"}) {
        SCOPED_TRACE(name);
        wxWindow* w = Find(name);
        ASSERT_NE(w, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, w->GetId());
        event.SetEventObject(w);
        EXPECT_FALSE(frame->ProcessWindowEvent(event));
    }
}

}  // namespace
