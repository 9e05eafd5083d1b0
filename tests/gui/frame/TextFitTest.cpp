// Nothing on the front panel is cut off at the program's own fonts, in
// every language the program has a catalog for: every text a control can
// show, as GTK lays it out with the front panel's compact look, fits the
// control's fixed size (a choice: its widest item and its arrow); the labels
// fit their group panels and stay clear of the controls beside them; the
// tabs' captions fit their tabs.
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/tglbtn.h>

#include <dlfcn.h>

#include <sstream>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/Translations.h"
#include "panel/PanelSteps.h"
#include "mainwindow/OrvelWxSurface.h"
#include "screen/Readouts.h"

namespace {

// GTK's own measure of a widget: the width it needs to show all it holds.
int NaturalWidth(wxWindow* w) {
    using Preferred = void (*)(void*, int*, int*);
    static const auto preferred = reinterpret_cast<Preferred>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
    if (!preferred || !w->GetHandle()) return -1;
    // A hidden widget asks for nothing; these are shown in some states.
    const bool shown = w->IsShown();
    if (!shown) w->Show();
    int minimum = 0, natural = 0;
    preferred(w->GetHandle(), &minimum, &natural);
    if (!shown) w->Hide();
    return natural;
}

void CollectControls(wxWindow* parent, std::vector<wxWindow*>& out) {
    for (wxWindow* child : parent->GetChildren()) {
        out.push_back(child);
        CollectControls(child, out);
    }
}

bool ShowsText(wxWindow* w) {
    return dynamic_cast<wxChoice*>(w) || dynamic_cast<wxToggleButton*>(w) ||
           (dynamic_cast<wxButton*>(w) && !dynamic_cast<wxBitmapButton*>(w));
}

// The languages of the catalogs, and English.
const char* const kLanguages[] = {"en", "de", "fr", "es"};

class TextFitTest : public qvtest::FrameTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        const wxString loaded = UseTranslations(GetParam(), {QV_CATALOG_DIR});
        // A catalog that is not found would pass in English: it must load.
        if (std::string(GetParam()) != "en") ASSERT_EQ(loaded, GetParam());
        qvtest::FrameTest::SetUp();
    }
    void TearDown() override {
        qvtest::FrameTest::TearDown();
        UseTranslations("en", {QV_CATALOG_DIR});  // the other tests read the English texts
    }

    // Measures w as it is now; what does not fit is noted.
    void Measure(wxWindow* w) {
        const int need = NaturalWidth(w);
        ++m_measured;
        if (need <= 0 || need > w->GetSize().x) {
            std::ostringstream o;
            o << w->GetName() << " \"" << w->GetLabel() << "\" needs " << need << " pixels, has " << w->GetSize().x;
            m_cut.push_back(o.str());
        }
    }
    int m_measured = 0;
    std::vector<std::string> m_cut;
};

TEST_P(TextFitTest, EveryTextOfEveryControlFitsInEveryState) {
    std::vector<wxWindow*> controls;
    CollectControls(frame, controls);
    for (wxWindow* w : controls)
        if (ShowsText(w)) Measure(w);
    EXPECT_GT(m_measured, 20);  // the front panel was there to be measured

    // The other labels a control shows in other states, by the panel's own
    // label rules.
    std::vector<std::pair<wxWindow*, std::string>> others;
    for (wxToggleButton* t : {Probe(frame).m_ch1OnToggle, Probe(frame).m_ch2OnToggle, Probe(frame).m_mathOnToggle, Probe(frame).m_calOutputToggle})
        for (bool pressed : {false, true}) others.push_back({t, qv::OnOffLabel(pressed)});
    for (wxToggleButton* t : {Probe(frame).m_ch1CouplingToggle, Probe(frame).m_ch2CouplingToggle})
        for (bool pressed : {false, true}) others.push_back({t, qv::CouplingLabel(pressed)});
    for (bool pressed : {false, true}) others.push_back({Probe(frame).m_triggerEdgeToggle, qv::EdgeLabel(pressed)});
    for (int i = 0; i < 3; ++i) {
        others.push_back({Probe(frame).m_mathFunctionButton, qv::StepMathMode(i).label});
        others.push_back({Probe(frame).m_triggerSourceButton, qv::TriggerSourceLabel(i)});
    }
    for (int i = 0; i < 2; ++i) {
        others.push_back({Probe(frame).m_calFrequencyButton, qv::FlipCalFrequency(i).label});
        others.push_back({Probe(frame).m_cursorChannelButton, qv::FlipCursorChannel(i).label});
    }
    for (const char* label : {"Normal", "Single"}) others.push_back({Probe(frame).m_triggerModeButton, label});
    for (const char* label : {"Start", "Stop"}) others.push_back({Probe(frame).m_startButton, label});
    for (const char* label : {"Run", "Waiting"}) others.push_back({Probe(frame).m_countdownButton, label});
    for (const auto& [control, label] : others) {
        const wxString before = control->GetLabel();
        // As the window shows it: through the catalog.
        control->SetLabel(wxGetTranslation(wxString::FromUTF8(label)));
        Measure(control);
        control->SetLabel(before);
    }
    EXPECT_TRUE(m_cut.empty()) << ::testing::PrintToString(m_cut);
}

TEST_P(TextFitTest, LabelsStayInsideTheirPanelsAndClearOfTheirNeighbours) {
    for (wxStaticText* label : {Probe(frame).m_maxInputText, Probe(frame).m_inputText}) {
        const wxSize extent = label->GetTextExtent(label->GetLabel());
        const wxRect box = label->GetRect();
        EXPECT_LE(box.x + extent.x, label->GetParent()->GetClientSize().x) << label->GetLabel();
        EXPECT_LE(box.y + extent.y, label->GetParent()->GetClientSize().y) << label->GetLabel();
        // The text as drawn, not the label's own box, against the buttons
        // of the same panel.
        const wxRect text(box.GetPosition(), extent);
        for (wxWindow* sibling : label->GetParent()->GetChildren())
            if (dynamic_cast<wxButton*>(sibling) && sibling->IsShown())
                EXPECT_FALSE(text.Intersects(sibling->GetRect())) << label->GetLabel() << " runs into " << sibling->GetLabel();
    }
}

// A tab's caption reads bottom to top from h/2 + 4 per letter
// (OrvelFrame::PaintTabCaption): all of it within the tab's height.
TEST_P(TextFitTest, TabCaptionsFitTheirTabs) {
    wxMemoryDC dc;
    dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, _("Courier New")));
    const auto captions = frame->TabCaptions();
    EXPECT_EQ(captions.size(), 10u);
    for (const auto& [tab, english] : captions) {
        const wxString caption = wxGetTranslation(english);
        const int h = tab->GetSize().y;
        const int bottom = h / 2 + 4 * static_cast<int>(caption.length());
        const int length = dc.GetTextExtent(caption).x;
        EXPECT_LE(bottom, h) << caption << " on a tab of " << h;
        EXPECT_GE(bottom - length, 0) << caption << " (" << length << " pixels) on a tab of " << h;
    }
}

// The trigger marker's tag on the screen, drawn by the screen's own surface
// at its own font: "TRIG" stays inside the tag's frame (555 to 584).
TEST_P(TextFitTest, TriggerTagTextStaysInsideItsFrame) {
    wxBitmap bitmap(600, 396);
    {
        wxMemoryDC dc(bitmap);
        qv::WxDrawSurface surface(dc);
        surface.Clear();
        qv::DrawTriggerMarker(surface, 100, qv::Rgb{255, 0, 0}, qv::Rgb{0, 0, 255}, false, "");
    }
    const wxImage image = bitmap.ConvertToImage();
    int inside = 0;
    for (int y = 93; y < 108; ++y) {
        for (int x = 540; x < 600; ++x) {
            const bool red = image.GetRed(x, y) > 100 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80;
            if (!red) continue;
            EXPECT_TRUE(x >= 555 && x <= 584) << "a pixel of the tag at " << x << ", " << y;
            if (x > 555 && x < 584 && y > 93 && y < 107) ++inside;
        }
    }
    EXPECT_GT(inside, 20) << "the text was drawn";
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
