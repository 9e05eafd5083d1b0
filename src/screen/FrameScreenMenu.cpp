// The scope screen's own options: a right-click menu on the screen, the
// measurement panel's key (M) and the file "Quarvix.view" that remembers
// them. They change only what the screen shows; no control of the front
// panel moves.
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <memory>

#include "mainwindow/OrvelFrame.h"

namespace {

// Menu identifiers: a block of their own above the toolkit's.
enum : int {
    kMenuMeasurements = wxID_HIGHEST + 1400,
};

}  // namespace

void OrvelFrame::ConnectScreenMenu() {
    m_screenPanel->Connect(wxID_ANY, wxEVT_CONTEXT_MENU,
                           wxContextMenuEventHandler(OrvelFrame::OnScreenContextMenu), nullptr, this);
    m_screenPanel->Connect(kMenuMeasurements, wxEVT_MENU, wxCommandEventHandler(OrvelFrame::OnScreenMenu),
                           nullptr, this);
    Connect(wxEVT_CHAR_HOOK, wxKeyEventHandler(OrvelFrame::OnScreenKey));
}

wxMenu* OrvelFrame::BuildScreenMenu() const {
    auto* menu = new wxMenu;
    menu->AppendCheckItem(kMenuMeasurements, "Measurements\tM")->Check(m_viewOptions.measurements);
    // The spectrum's band, dB scale, window and averaging are kept in the
    // options file but not yet drawn: the menu offers them once the
    // spectrum plot uses them.
    return menu;
}

void OrvelFrame::OnScreenContextMenu(wxContextMenuEvent&) {
    std::unique_ptr<wxMenu> menu(BuildScreenMenu());
    m_screenPanel->PopupMenu(menu.get());
}

void OrvelFrame::OnScreenMenu(wxCommandEvent& event) {
    qv::ViewOptions o = m_viewOptions;
    const int id = event.GetId();
    if (id == kMenuMeasurements) {
        o.measurements = !o.measurements;
    } else {
        event.Skip();
        return;
    }
    ChangeViewOptions(o);
}

void OrvelFrame::OnScreenKey(wxKeyEvent& event) {
    // A typed port name keeps its letters.
    const wxWindow* focus = wxWindow::FindFocus();
    // A plain dynamic cast: the toolkit's own cast is undefined for windows
    // of other classes.
    const bool typing = dynamic_cast<const wxTextEntry*>(focus) != nullptr;
    const int key = event.GetKeyCode();
    if (!typing && event.GetModifiers() == wxMOD_NONE && (key == 'M' || key == 'm')) {
        qv::ViewOptions o = m_viewOptions;
        o.measurements = !o.measurements;
        ChangeViewOptions(o);
        return;
    }
    event.Skip();
}

void OrvelFrame::LoadViewOptions() {
    m_viewOptions = qv::ReadViewOptionsFile(qv::kViewOptionsFileName);
    PublishPanelState();
}

void OrvelFrame::ChangeViewOptions(const qv::ViewOptions& options) {
    m_viewOptions = options;
    // Remembered at once; a file that cannot be written only loses the choice
    // for the next start.
    qv::WriteViewOptionsFile(qv::kViewOptionsFileName, m_viewOptions);
    PublishPanelState();
    RenderScreen();
}
