// Controls that show only a picture (tool buttons, colour tabs and strips,
// the connection light, the input warning) have a name a screen reader
// says: the control's label and GTK's accessible name. Every control of the
// front panel but the group panels has a tool tip.
#include <wx/bmpbuttn.h>
#include <wx/statbmp.h>

#include <dlfcn.h>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"

namespace {

std::string AccessibleName(wxWindow* w) {
    using GetAccessible = void* (*)(void*);
    using GetName = const char* (*)(void*);
    static const auto getAccessible = reinterpret_cast<GetAccessible>(dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
    static const auto getName = reinterpret_cast<GetName>(dlsym(RTLD_DEFAULT, "atk_object_get_name"));
    if (!getAccessible || !getName || !w->GetHandle()) return "(no accessibility)";
    void* accessible = getAccessible(w->GetHandle());
    const char* name = accessible ? getName(accessible) : nullptr;
    return name ? name : "";
}

void Collect(wxWindow* parent, std::vector<wxWindow*>& out) {
    for (wxWindow* child : parent->GetChildren()) {
        out.push_back(child);
        Collect(child, out);
    }
}

class AccessibleNamesTest : public qvtest::FrameTest {};

TEST_F(AccessibleNamesTest, PictureOnlyControlsHaveSpokenNames) {
    std::vector<wxWindow*> controls;
    Collect(frame, controls);
    int pictures = 0;
    for (wxWindow* w : controls) {
        if (!dynamic_cast<wxBitmapButton*>(w) && !dynamic_cast<wxStaticBitmap*>(w)) continue;
        ++pictures;
        SCOPED_TRACE(w->GetName().utf8_string());
        const std::string label = w->GetLabel().utf8_string();
        EXPECT_FALSE(label.empty()) << "a picture without a name";
        EXPECT_EQ(AccessibleName(w), label);
    }
    EXPECT_GT(pictures, 25);
    // The tool buttons are named by what they do, as their tool tips say.
    struct Named {
        wxWindow* control;
        const char* name;
    } named[] = {{Probe(frame).m_snapshotButton, "Save display view"}, {Probe(frame).m_searchButton, "Search Quarvix"},
                 {Probe(frame).m_helpButton, "Help"}, {Probe(frame).m_aboutButton, "About"},
                 {Probe(frame).m_ch1Tab, "CH1 colour"}, {Probe(frame).m_connectionBitmap, "Connection state"}};
    for (const Named& n : named) EXPECT_EQ(n.control->GetLabel(), n.name);
}

TEST_F(AccessibleNamesTest, EveryControlButThePanelsHasAToolTip) {
    std::vector<wxWindow*> controls;
    Collect(Probe(frame).m_scrolledWindow, controls);
    for (wxWindow* w : controls) {
        if (dynamic_cast<wxPanel*>(w) || w == Probe(frame).m_deviceStatusText) continue;
        EXPECT_FALSE(w->GetToolTipText().empty()) << w->GetName() << " \"" << w->GetLabel() << "\"";
    }
}

}  // namespace
