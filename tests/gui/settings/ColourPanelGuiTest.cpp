// The colour panel through its handlers, with the colour dialog and the
// question answered by the test.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/settings/SettingsGuiSupport.h"
#include "mainwindow/OrvelFrame.h"

namespace {

using qv::Rgb;
using qvtest::Click;
using qvtest::Colour;

// Each test gets its own working folder and frame, with the colour dialog answered from a member
// the test can change between clicks. Tests set up colours with Paint, click a control through its
// handler and read the colours back; the teardown then checks for all of them that the settings
// file has not changed by a byte.
class ColourPanelGui : public ::testing::Test {
protected:
    // The file is read once the frame exists, so whatever start-up writes belongs to the baseline.
    // The dialog's answers are hooked up last, as that needs the frame.
    void SetUp() override {
        frame = qvtest::CreateFrame();
        cfgBefore = qvtest::ReadFileBytes(dir.File("Quarvix.cfg"));
        ASSERT_EQ(cfgBefore.size(), 224u);
        qvtest::AnswerColourDialog(frame, answer);
    }
    // The comparison comes before the frame is closed, so it judges the clicks of the test and not
    // anything closing might write.
    void TearDown() override {
        // Nothing in the colour panel writes the settings file.
        EXPECT_EQ(qvtest::ReadFileBytes(dir.File("Quarvix.cfg")), cfgBefore);
        qvtest::CloseFrame(frame);
    }
    // Gives a control a starting colour without going through the dialog, so the count of shown
    // dialogs stays untouched.
    void Paint(wxBitmapButton* b, Rgb c) { frame->PaintTabCaption(b, wxColour(c.r, c.g, c.b), ""); }
    // The order matters: the saved colours and the table of defaults are matched to these controls
    // by index. The time tab is not among them and is checked on its own.
    std::vector<wxBitmapButton*> Eleven() const {
        return {Probe(frame).m_ch1Tab,       Probe(frame).m_ch1FftStrip,  Probe(frame).m_ch2Tab,
                Probe(frame).m_ch2FftStrip,  Probe(frame).m_mathTab,      Probe(frame).m_triggerTab,
                Probe(frame).m_cursorTab,    Probe(frame).m_cursorXStrip, Probe(frame).m_cursorX2Strip,
                Probe(frame).m_cursorYStrip, Probe(frame).m_cursorY2Strip};
    }

    // Declared first, so the folder exists before the frame is created in SetUp and goes only
    // after TearDown has closed the frame.
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    // Takes a handler that answers dialogs in place of a user; only the test of the defaults
    // question assigns one.
    qvtest::DialogAnswer dialogAnswer;
    // What the colour dialog returns: ok chooses between OK and Cancel, colour is the choice, and
    // shown counts how often the dialog was opened.
    qvtest::ColourAnswer answer;
    std::vector<unsigned char> cfgBefore;
};

// The control is a function and not a pointer because the parameters are built before any frame
// exists; each test looks the button up in its own frame.
struct SingleCase {
    const char* name;
    std::function<wxBitmapButton*(OrvelFrame*)> control;
};

// Adds a parameter to the common fixture, so these tests share its setup and its check of the
// settings file.
class ColourPanelSingle : public ColourPanelGui, public ::testing::WithParamInterface<SingleCase> {};

// The cancelled click comes first, while all colours are still the starting ones; the same saved
// list then serves to show that OK leaves the other ten controls alone.
TEST_P(ColourPanelSingle, OkPaintsOnlyItsControlAndCancelChangesNothing) {
    wxBitmapButton* control = GetParam().control(frame);
    std::vector<Rgb> before;
    for (wxBitmapButton* b : Eleven()) before.push_back(Colour(b));

    answer.ok = false;
    Click(control);
    // The dialog did open, so the unchanged colours come from Cancel and not from a click that
    // went nowhere.
    EXPECT_EQ(answer.shown, 1);
    for (std::size_t i = 0; i < Eleven().size(); ++i) EXPECT_EQ(Colour(Eleven()[i]), before[i]) << i;

    answer.ok = true;
    answer.colour = wxColour(11, 22, 33);
    Click(control);
    // The count runs on from the cancelled click: one more dialog makes two.
    EXPECT_EQ(answer.shown, 2);
    EXPECT_EQ(Colour(control), (Rgb{11, 22, 33}));
    // The painted picture carries the colour too.
    const wxImage picture = control->GetBitmapLabel().ConvertToImage();
    ASSERT_TRUE(picture.IsOk());
    // The last pixel of the top row. Red 11 and blue 33 differ, so exchanged channels would be
    // noticed.
    EXPECT_EQ(picture.GetRed(picture.GetWidth() - 1, 0), 11);
    EXPECT_EQ(picture.GetBlue(picture.GetWidth() - 1, 0), 33);
    for (std::size_t i = 0; i < Eleven().size(); ++i) {
        if (Eleven()[i] != control) {
            EXPECT_EQ(Colour(Eleven()[i]), before[i]) << i;
        }
    }
}

// The cursor tab and its four strips are left out, since a click on one of them also paints
// others; they have tests of their own. The last function supplies the test names, which have to
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Controls, ColourPanelSingle,
    ::testing::Values(SingleCase{"Ch1Tab", [](OrvelFrame* f) { return Probe(f).m_ch1Tab; }},
                      SingleCase{"Ch1FftStrip", [](OrvelFrame* f) { return Probe(f).m_ch1FftStrip; }},
                      SingleCase{"Ch2Tab", [](OrvelFrame* f) { return Probe(f).m_ch2Tab; }},
                      SingleCase{"Ch2FftStrip", [](OrvelFrame* f) { return Probe(f).m_ch2FftStrip; }},
                      SingleCase{"MathTab", [](OrvelFrame* f) { return Probe(f).m_mathTab; }},
                      SingleCase{"TriggerTab", [](OrvelFrame* f) { return Probe(f).m_triggerTab; }}),
    [](const ::testing::TestParamInfo<SingleCase>& info) { return std::string(info.param.name); });

// Five different colours to start with, so strips that end at 1, 2, 3 can only have taken it from
// the tab, which itself keeps its colour on Cancel.
TEST_F(ColourPanelGui, CursorTabCancelledStillRecoloursTheFourStrips) {
    Paint(Probe(frame).m_cursorTab, {1, 2, 3});
    Paint(Probe(frame).m_cursorXStrip, {4, 4, 4});
    Paint(Probe(frame).m_cursorX2Strip, {5, 5, 5});
    Paint(Probe(frame).m_cursorYStrip, {6, 6, 6});
    Paint(Probe(frame).m_cursorY2Strip, {7, 7, 7});
    answer.ok = false;
    Click(Probe(frame).m_cursorTab);
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(Colour(Probe(frame).m_cursorTab), (Rgb{1, 2, 3}));
    for (wxBitmapButton* s : {Probe(frame).m_cursorXStrip, Probe(frame).m_cursorX2Strip, Probe(frame).m_cursorYStrip,
                              Probe(frame).m_cursorY2Strip})
        EXPECT_EQ(Colour(s), (Rgb{1, 2, 3}));
}

TEST_F(ColourPanelGui, CursorTabChosenColourGoesToTabAndAllCursors) {
    answer.colour = wxColour(200, 100, 50);
    Click(Probe(frame).m_cursorTab);
    for (wxBitmapButton* s : {Probe(frame).m_cursorTab, Probe(frame).m_cursorXStrip, Probe(frame).m_cursorX2Strip,
                              Probe(frame).m_cursorYStrip, Probe(frame).m_cursorY2Strip})
        EXPECT_EQ(Colour(s), (Rgb{200, 100, 50}));
    // The trigger tab shares the cursors' default colour but is not part of their group, so it
    // must keep it.
    EXPECT_EQ(Colour(Probe(frame).m_triggerTab), (Rgb{100, 180, 180}));
}

// Looked up through functions for the same reason as in SingleCase. The partner is the strip that
// has to follow; the other one has to stay as it was.
struct PairCase {
    const char* name;
    std::function<wxBitmapButton*(OrvelFrame*)> strip;
    std::function<wxBitmapButton*(OrvelFrame*)> partner;
    std::function<wxBitmapButton*(OrvelFrame*)> other;  // the other pair's strip
};

class ColourPanelPair : public ColourPanelGui, public ::testing::WithParamInterface<PairCase> {};

// After OK both strips of the pair hold the new colour. The partner is then painted differently
// and the dialog cancelled: the strip keeps 30, 60, 90 and the partner is still brought back to
// it.
TEST_P(ColourPanelPair, PartnerFollowsTheStripWhateverTheAnswer) {
    wxBitmapButton* strip = GetParam().strip(frame);
    wxBitmapButton* partner = GetParam().partner(frame);
    wxBitmapButton* other = GetParam().other(frame);
    answer.colour = wxColour(30, 60, 90);
    Click(strip);
    EXPECT_EQ(Colour(strip), (Rgb{30, 60, 90}));
    EXPECT_EQ(Colour(partner), (Rgb{30, 60, 90}));
    EXPECT_EQ(Colour(other), (Rgb{100, 180, 180}));

    // Cancelled: the strips disagreed, the partner takes the strip's colour.
    Paint(partner, {1, 1, 1});
    answer.ok = false;
    Click(strip);
    EXPECT_EQ(Colour(strip), (Rgb{30, 60, 90}));
    EXPECT_EQ(Colour(partner), (Rgb{30, 60, 90}));
}

// Each strip is clicked once, so the copying is tested in both directions, X to X2 and X2 to X.
// The last entry of each row watches the other pair, and over the four rows every strip is watched
// once.
INSTANTIATE_TEST_SUITE_P(
    Strips, ColourPanelPair,
    ::testing::Values(PairCase{"X", [](OrvelFrame* f) { return Probe(f).m_cursorXStrip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorX2Strip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorYStrip; }},
                      PairCase{"X2", [](OrvelFrame* f) { return Probe(f).m_cursorX2Strip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorXStrip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorY2Strip; }},
                      PairCase{"Y", [](OrvelFrame* f) { return Probe(f).m_cursorYStrip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorY2Strip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorXStrip; }},
                      PairCase{"Y2", [](OrvelFrame* f) { return Probe(f).m_cursorY2Strip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorYStrip; },
                               [](OrvelFrame* f) { return Probe(f).m_cursorX2Strip; }}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// One click on the X strip has to arrive at both cursor colours that the renderer is given, not
// only on the two buttons.
TEST_F(ColourPanelGui, XStripColourReachesTheRenderersX2Colour) {
    answer.colour = wxColour(0, 255, 0);
    Click(Probe(frame).m_cursorXStrip);
    const qv::DisplayColours colours = frame->ReadDisplayColours();
    EXPECT_EQ(colours[qv::DisplayColour::X1], (Rgb{0, 255, 0}));
    EXPECT_EQ(colours[qv::DisplayColour::X2], (Rgb{0, 255, 0}));
}

TEST_F(ColourPanelGui, DefaultsOnlyOnYes) {
    // A colour that is no control's default, so a reset after No or Cancel would show on any of
    // the eleven.
    for (wxBitmapButton* b : Eleven()) Paint(b, {9, 8, 7});
    // Used in this order, one for each click on the defaults button.
    std::vector<int> answers = {wxID_NO, wxID_CANCEL, wxID_YES};
    std::size_t next = 0;
    wxString message, caption;
    long style = 0;
    // A dialog that is not a message box is cancelled and uses up no answer, so the index counts
    // questions only.
    dialogAnswer = [&](wxDialog& dialog) {
        auto* question = dynamic_cast<wxMessageDialog*>(&dialog);
        if (!question) return static_cast<int>(wxID_CANCEL);
        message = question->GetMessage();
        caption = question->GetCaption();
        style = question->GetMessageDialogStyle();
        return answers[next++];
    };

    Click(Probe(frame).m_defaultColoursButton);
    EXPECT_EQ(message, "Set all colours to default value");
    EXPECT_EQ(caption, "Colour settings");
    EXPECT_TRUE(style & wxYES_NO);
    EXPECT_TRUE(style & wxCANCEL);
    for (wxBitmapButton* b : Eleven()) EXPECT_EQ(Colour(b), (Rgb{9, 8, 7})) << "after No";
    Click(Probe(frame).m_defaultColoursButton);
    for (wxBitmapButton* b : Eleven()) EXPECT_EQ(Colour(b), (Rgb{9, 8, 7})) << "after Cancel";

    Click(Probe(frame).m_defaultColoursButton);
    // Three clicks have to mean three questions, which also shows that the last one was answered
    // with Yes.
    ASSERT_EQ(next, 3u);
    // In the order of Eleven: the CH1 pair, the CH2 pair, the math tab, then one shared colour for
    // the trigger tab, the cursor tab and the four strips.
    const Rgb expected[] = {{255, 0, 0},     {255, 0, 0},     {0, 128, 255},   {0, 128, 255},
                            {0, 192, 0},     {100, 180, 180}, {100, 180, 180}, {100, 180, 180},
                            {100, 180, 180}, {100, 180, 180}, {100, 180, 180}};
    for (std::size_t i = 0; i < Eleven().size(); ++i) EXPECT_EQ(Colour(Eleven()[i]), expected[i]) << i;
    EXPECT_EQ(Colour(Probe(frame).m_timeTab), (Rgb{64, 128, 128}));
}

}  // namespace

namespace {

// Works without the fixture, because here the real colour dialog's starting colour is wanted and
// not a prepared answer.
TEST(ColourDialogStart, OpensOnTheClickedControlsCurrentColour) {
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = qvtest::CreateFrame();
    qvtest::DialogAnswer dialogAnswer;
    std::vector<wxColour> offered;
    // Notes the colour the dialog holds as it opens, then cancels, so no click changes a colour
    // that a later one relies on.
    dialogAnswer = [&](wxDialog& dialog) {
        if (&dialog == Probe(frame).m_colourDialog)
            offered.push_back(Probe(frame).m_colourDialog->GetColourData().GetColour());
        return static_cast<int>(wxID_CANCEL);
    };
    qvtest::Click(Probe(frame).m_ch2Tab);
    qvtest::Click(Probe(frame).m_mathTab);
    // Yellow is not CH1's default red, so the third click tells the control's present colour from
    // its default.
    frame->PaintTabCaption(Probe(frame).m_ch1Tab, wxColour(255, 255, 0), "CH1");
    qvtest::Click(Probe(frame).m_ch1Tab);
    // One entry per click; checked before the entries are read by index.
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0], wxColour(0, 128, 255));
    EXPECT_EQ(offered[1], wxColour(0, 192, 0));
    EXPECT_EQ(offered[2], wxColour(255, 255, 0));
    qvtest::CloseFrame(frame);
}

}  // namespace
