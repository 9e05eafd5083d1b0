// The twelve display colours come from their holder buttons at the moment
// they are read.
#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "screen/DisplayColours.h"

namespace {

using qv::DisplayColour;

// Ties a colour to the button that holds it. The button is a pointer to member because the table
// is static while each test builds its own frame; frame->*holder finds the button in the current
// one.
struct HolderCase {
    DisplayColour colour;
    wxBitmapButton* OrvelFrame::*holder;
    qv::Rgb atCreation;
};

// Trigger, Cursor, X1, X2, Y1 and Y2 start with the same colour, so a mix-up among them shows only
// in the test that changes one holder at a time.
const HolderCase kHolders[] = {
    {DisplayColour::Ch1, OrvelFrameProbe::Member::m_ch1Tab, {255, 0, 0}},
    {DisplayColour::Ch1Spectrum, OrvelFrameProbe::Member::m_ch1FftStrip, {255, 0, 0}},
    {DisplayColour::Ch2, OrvelFrameProbe::Member::m_ch2Tab, {0, 128, 255}},
    {DisplayColour::Ch2Spectrum, OrvelFrameProbe::Member::m_ch2FftStrip, {0, 128, 255}},
    {DisplayColour::Math, OrvelFrameProbe::Member::m_mathTab, {0, 192, 0}},
    {DisplayColour::Trigger, OrvelFrameProbe::Member::m_triggerTab, {100, 180, 180}},
    {DisplayColour::Time, OrvelFrameProbe::Member::m_timeTab, {64, 128, 128}},
    {DisplayColour::Cursor, OrvelFrameProbe::Member::m_cursorTab, {100, 180, 180}},
    {DisplayColour::X1, OrvelFrameProbe::Member::m_cursorXStrip, {100, 180, 180}},
    {DisplayColour::X2, OrvelFrameProbe::Member::m_cursorX2Strip, {100, 180, 180}},
    {DisplayColour::Y1, OrvelFrameProbe::Member::m_cursorYStrip, {100, 180, 180}},
    {DisplayColour::Y2, OrvelFrameProbe::Member::m_cursorY2Strip, {100, 180, 180}},
};

class DisplayColoursTest : public qvtest::FrameTest {};

TEST_F(DisplayColoursTest, StartWithTheButtonsColours) {
    const qv::DisplayColours colours = frame->ReadDisplayColours();
    for (const HolderCase& h : kHolders) {
        SCOPED_TRACE(static_cast<int>(h.colour));
        EXPECT_EQ(colours[h.colour], h.atCreation);
    }
}

TEST_F(DisplayColoursTest, EachFollowsItsOwnHolderOnly) {
    int step = 1;
    for (const HolderCase& h : kHolders) {
        SCOPED_TRACE(static_cast<int>(h.colour));
        // Read again in each round because earlier changes stay: in the third round the first
        // holder already gives {10, 1, 250}.
        const qv::DisplayColours before = frame->ReadDisplayColours();
        // Twelve holders give 10, 20 and so on up to 120, so each round has its own red value and
        // stays within a byte.
        const unsigned char v = static_cast<unsigned char>(10 * step++);
        (frame->*h.holder)->SetBackgroundColour(wxColour(v, 1, 250));
        const qv::DisplayColours after = frame->ReadDisplayColours();
        for (int i = 0; i < static_cast<int>(DisplayColour::Count); ++i) {
            const auto which = static_cast<DisplayColour>(i);
            // Only the colour whose button was just changed may differ; the others must equal the
            // reading taken before it.
            const qv::Rgb expected = which == h.colour ? qv::Rgb{v, 1, 250} : before[which];
            EXPECT_EQ(after[which], expected) << "colour " << i;
        }
    }
}

TEST_F(DisplayColoursTest, APaintedTabGivesItsNewColour) {
    frame->PaintTabCaption(Probe(frame).m_triggerTab, wxColour(12, 34, 56), "Trig");
    EXPECT_EQ(frame->ReadDisplayColours()[DisplayColour::Trigger], (qv::Rgb{12, 34, 56}));
}

}  // namespace
