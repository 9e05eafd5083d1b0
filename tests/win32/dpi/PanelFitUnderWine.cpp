// The front panel at the display's DPI under Wine: the main window is made
// as a user starting the program for the first time gets it, and every
// control is read back. At the DPI asked for (96 for 100 %, 192 for 200 %,
// Wine's LogPixels) the window must know that DPI, the controls must be
// laid out at that scale, no shown control may overlap another or leave its
// panel, and every text a control can show must fit it at its font; the
// About box's texts must fit it too. Each stays up on its own until the
// calling script has taken its screenshot.
//   win32_panel_fit.exe <dpi> <report file> <ready file> <done file>
// Exit status 0 when everything fits, 1 otherwise, 2 on a usage error.
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/AboutDialog.h"
#include "mainwindow/OrvelFrame.h"
#include "panel/PanelSteps.h"

namespace {

struct Check {
    int dpi = 96;
    std::string report, ready, done;
    std::vector<std::string> faults;
    int measured = 0;
};

std::string Name(const wxWindow* w) { return std::string(w->GetName().utf8_str()) + " \"" + std::string(w->GetLabel().utf8_str()) + "\""; }

void Collect(wxWindow* parent, std::vector<wxWindow*>& out) {
    for (wxWindow* child : parent->GetChildren()) {
        out.push_back(child);
        Collect(child, out);
    }
}

bool ShowsText(const wxWindow* w) {
    return dynamic_cast<const wxToggleButton*>(w) ||
           (dynamic_cast<const wxButton*>(w) && !dynamic_cast<const wxBitmapButton*>(w));
}

// A button's text needs its extent and the frame the native button draws
// round it: two pixels a side at 100 %.
void MeasureLabel(Check& c, wxWindow* w, const wxString& label) {
    ++c.measured;
    const wxSize extent = w->GetTextExtent(label);
    const wxSize room = w->GetSize() - w->FromDIP(wxSize(4, 2));
    if (extent.x > room.x || extent.y > room.y) {
        std::ostringstream o;
        o << Name(w) << " showing \"" << label.utf8_str() << "\" needs " << extent.x << " x " << extent.y
          << " pixels inside its frame, has " << room.x << " x " << room.y;
        c.faults.push_back(o.str());
    }
}

// A choice shows its widest item beside its arrow.
void MeasureChoice(Check& c, wxChoice* choice) {
    ++c.measured;
    int widest = 0;
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        widest = std::max(widest, choice->GetTextExtent(choice->GetString(i)).x);
    const int arrow = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, choice);
    const int room = choice->GetSize().x - arrow - choice->FromDIP(4);
    if (widest > room) {
        std::ostringstream o;
        o << Name(choice) << "'s widest item needs " << widest << " pixels beside its arrow, has " << room;
        c.faults.push_back(o.str());
    }
}

// The other labels a control shows in other states, by the panel's own
// label rules, named by the controls' window names.
std::vector<std::pair<const char*, std::string>> OtherLabels() {
    std::vector<std::pair<const char*, std::string>> labels;
    for (const char* on : {"ID_TOGGLEBUTTON1", "ID_TOGGLEBUTTON2", "ID_TOGGLEBUTTON3", "ID_TOGGLEBUTTON12"})
        for (bool pressed : {false, true}) labels.push_back({on, qv::OnOffLabel(pressed)});
    for (const char* coupling : {"ID_TOGGLEBUTTON4", "ID_TOGGLEBUTTON6"})
        for (bool pressed : {false, true}) labels.push_back({coupling, qv::CouplingLabel(pressed)});
    for (bool pressed : {false, true}) labels.push_back({"ID_TOGGLEBUTTON16", qv::EdgeLabel(pressed)});
    for (int i = 0; i < 3; ++i) {
        labels.push_back({"ID_BUTTON4", qv::StepMathMode(i).label});
        labels.push_back({"ID_BUTTON2", qv::TriggerSourceLabel(i)});
    }
    for (int i = 0; i < 2; ++i) {
        labels.push_back({"ID_BUTTON7", qv::FlipCalFrequency(i).label});
        labels.push_back({"ID_BUTTON6", qv::FlipCursorChannel(i).label});
    }
    for (const char* mode : {"Normal", "Single"}) labels.push_back({"ID_BUTTON5", mode});
    for (const char* start : {"Start", "Stop"}) labels.push_back({"ID_BUTTON3", start});
    return labels;
}

// Every shown window inside its parent (the top window's own child fills
// it), and no shown sibling over it.
void CheckPlaces(Check& c, wxWindow* top, const std::vector<wxWindow*>& all) {
    for (wxWindow* w : all) {
        if (!w->IsShown()) continue;
        wxWindow* parent = w->GetParent();
        if (parent != top || top->GetChildren().size() > 1) {
            const wxRect r = w->GetRect();
            if (!wxRect(parent->GetClientSize()).Contains(r)) {
                std::ostringstream o;
                o << Name(w) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height << " leaves its parent's "
                  << parent->GetClientSize().x << "x" << parent->GetClientSize().y;
                c.faults.push_back(o.str());
            }
        }
        for (wxWindow* other : parent->GetChildren()) {
            if (other <= w || !other->IsShown()) continue;
            if (w->GetRect().Intersects(other->GetRect())) c.faults.push_back(Name(w) + " overlaps " + Name(other));
        }
    }
}

// The About box: its fields inside it, and its texts inside their fields
// (the description wraps a line wider than its field onto the next).
void CheckAbout(Check& c, AboutDialog* about) {
    std::vector<wxWindow*> all;
    Collect(about, all);
    CheckPlaces(c, about, all);
    for (wxTextCtrl* field : {about->m_aboutText, about->m_versionText}) {
        const wxSize room = field->GetClientSize();
        int height = 0;
        for (const wxString& line : wxSplit(field->GetValue(), '\n', '\0')) {
            ++c.measured;
            const wxSize extent = field->GetTextExtent(line.empty() ? wxString("X") : line);
            const int rows = room.x > 0 ? std::max(1, (extent.x + room.x - 1) / room.x) : 1;
            height += rows * extent.y;
        }
        if (height > room.y) {
            std::ostringstream o;
            o << field->GetName() << "'s text needs " << height << " pixels, it has " << room.y;
            c.faults.push_back(o.str());
        }
    }
}

void CheckPanel(Check& c, OrvelFrame* frame) {
    const wxSize dpi = frame->GetDPI();
    if (dpi.y != c.dpi) {
        std::ostringstream o;
        o << "the window is at " << dpi.y << " DPI, not " << c.dpi << " (is the program DPI aware?)";
        c.faults.push_back(o.str());
    }
    // The scale itself: the Start button is 46 x 39 in the layout.
    wxWindow* start = frame->FindWindow("ID_BUTTON3");
    const wxSize startSize = start ? start->GetSize() : wxSize();
    const wxSize expected(46 * c.dpi / 96, 39 * c.dpi / 96);
    if (startSize != expected) {
        std::ostringstream o;
        o << "Start is " << startSize.x << " x " << startSize.y << ", not " << expected.x << " x " << expected.y;
        c.faults.push_back(o.str());
    }

    std::vector<wxWindow*> all;
    Collect(frame, all);
    CheckPlaces(c, frame, all);
    for (wxWindow* w : all) {
        if (!w->IsShown()) continue;
        wxWindow* parent = w->GetParent();
        if (ShowsText(w)) MeasureLabel(c, w, w->GetLabel());
        if (auto* choice = dynamic_cast<wxChoice*>(w)) MeasureChoice(c, choice);
        if (auto* text = dynamic_cast<wxStaticText*>(w)) {
            ++c.measured;
            const wxSize extent = text->GetTextExtent(text->GetLabel());
            const wxRect box(text->GetPosition(), extent);
            if (!wxRect(parent->GetClientSize()).Contains(box))
                c.faults.push_back(Name(text) + "'s text leaves its panel");
        }
    }
    for (const auto& [name, label] : OtherLabels()) {
        wxWindow* w = frame->FindWindow(name);
        if (!w) {
            c.faults.push_back(std::string("no control ") + name);
            continue;
        }
        MeasureLabel(c, w, wxGetTranslation(wxString::FromUTF8(label.c_str())));
    }
    if (c.measured < 20) c.faults.push_back("the front panel was not there to be measured");
}

class PanelFitApp : public wxApp {
public:
    explicit PanelFitApp(Check& check) : m_check(check) {}

    bool OnInit() override {
        wxInitAllImageHandlers();
        // A first start in an empty folder: no settings, no remembered port.
        m_folder = wxFileName::CreateTempFileName("qvfit");
        wxRemoveFile(m_folder);
        wxMkdir(m_folder);
        wxSetWorkingDirectory(m_folder);
        FrameStart start;
        start.rememberPort = false;
        m_frame = new OrvelFrame(nullptr, -1, start);
        m_frame->Show();
        SetTopWindow(m_frame);
        // Measured once the window is up and its start-up has settled.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Step(); });
        m_timer.Start(1500, wxTIMER_ONE_SHOT);
        return true;
    }

private:
    // The window, then the About box, each up on its own for the script's
    // screenshot: the ready file names what is up, the done file says the
    // screenshot is taken (or ten seconds pass).
    void Step() {
        switch (m_phase) {
            case 0:
                CheckPanel(m_check, m_frame);
                Ready("front-panel");
                break;
            case 1:
                if (Waiting()) return;
                wxRemoveFile(wxString::FromUTF8(m_check.done.c_str()));
                // As its button opens it, but not modal, so the check goes on.
                m_about = new AboutDialog(m_frame);
                m_about->Show();
                ++m_phase;
                m_timer.Start(500, wxTIMER_ONE_SHOT);
                return;
            case 2: {
                CheckAbout(m_check, m_about);
                std::ofstream report(m_check.report);
                report << "at " << m_check.dpi << " DPI: " << m_check.measured << " texts measured, "
                       << m_check.faults.size() << " faults\n";
                for (const std::string& f : m_check.faults) report << "  " << f << "\n";
                report.close();
                Ready("about");
                break;
            }
            default:
                if (Waiting()) return;
                m_about->Destroy();
                m_frame->Close(true);
                return;
        }
        ++m_phase;
        m_timer.Start(100, wxTIMER_ONE_SHOT);
    }

    void Ready(const char* what) {
        std::ofstream(m_check.ready) << what << "\n";
        m_started = wxGetLocalTimeMillis();
    }

    bool Waiting() {
        if (wxFileExists(wxString::FromUTF8(m_check.done.c_str())) || wxGetLocalTimeMillis() - m_started >= 10000)
            return false;
        m_timer.Start(100, wxTIMER_ONE_SHOT);
        return true;
    }

    Check& m_check;
    OrvelFrame* m_frame = nullptr;
    wxTimer m_timer;
    wxString m_folder;
    AboutDialog* m_about = nullptr;
    int m_phase = 0;
    wxLongLong m_started;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: win32_panel_fit.exe <dpi> <report> <ready file> <done file>\n");
        return 2;
    }
    Check check;
    check.dpi = std::atoi(argv[1]);
    check.report = argv[2];
    check.ready = argv[3];
    check.done = argv[4];
    if (check.dpi < 48) return 2;
    auto* app = new PanelFitApp(check);
    wxApp::SetInstance(app);
    int one = 1;
    char name[] = "win32_panel_fit";
    char* args[] = {name, nullptr};
    const int entry = wxEntry(one, args);
    return entry != 0 ? entry : (check.faults.empty() ? 0 : 1);
}
