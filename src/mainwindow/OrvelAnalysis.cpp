// The screen's analysis tools in its right-click menu and their keys: the
// measurement panel's statistics (Shift+M shows them, Shift+C starts them
// over), and auto-set (A; Ctrl+Z undoes it, panel/Shortcuts) whose
// settings the front panel then shows. No control of the front panel
// moves; the front panel's layout has no room for another button.
#include <wx/menu.h>

#include "mainwindow/OrvelFrame.h"

namespace {

// Menu identifiers: the analysis tools' own block above the toolkit's.
enum : int {
    kMenuStatistics = wxID_HIGHEST + 1560,
    kMenuClearStatistics = wxID_HIGHEST + 1561,
    kMenuAutoSet = wxID_HIGHEST + 1562,
    kMenuUndoAutoSet = wxID_HIGHEST + 1563,
    kMenuAnalysisLast = wxID_HIGHEST + 1599,
};

}  // namespace

void OrvelFrame::ConnectAnalysisMenu() {
    m_screenPanel->Connect(kMenuStatistics, kMenuAnalysisLast, wxEVT_MENU,
                           wxCommandEventHandler(OrvelFrame::OnAnalysisMenu), nullptr, this);
}

void OrvelFrame::AppendAnalysisItems(wxMenu* menu) const {
    menu->AppendCheckItem(kMenuStatistics, _("Statistics\tShift+M"),
                          _("Mean, minimum, maximum and count of each measurement since the settings changed"))
        ->Check(m_viewOptions.measurements && m_viewOptions.statistics);
    menu->Append(kMenuClearStatistics, _("Clear statistics\tShift+C"), _("The statistics start over from the next block"))
        ->Enable(m_viewOptions.measurements && m_viewOptions.statistics);
    menu->AppendSeparator();
    menu->AppendCheckItem(kMenuAutoSet, _("Auto-set\tA"),
                          _("V/div, time base and trigger level chosen for the signals present"))
        ->Check(AutoSetRunning());
    menu->Enable(kMenuAutoSet, !m_isPlayingBack && !m_recordToggle->GetValue());
    menu->Append(kMenuUndoAutoSet, _("Undo auto-set\tCtrl+Z"), _("The settings from before the last auto-set"))
        ->Enable(AutoSetUndoable());
}

void OrvelFrame::OnAnalysisMenu(wxCommandEvent& event) {
    switch (event.GetId()) {
        case kMenuStatistics: ToggleStatistics(); return;
        case kMenuClearStatistics: ClearStatistics(); return;
        case kMenuAutoSet: StartAutoSet(); return;
        case kMenuUndoAutoSet: UndoAutoSet(); return;
        default: event.Skip();
    }
}

bool OrvelFrame::AnalysisKey(int key, int modifiers) {
    if (modifiers == wxMOD_SHIFT && (key == 'M' || key == 'm')) {
        ToggleStatistics();
        return true;
    }
    if (modifiers == wxMOD_SHIFT && (key == 'C' || key == 'c')) {
        ClearStatistics();
        return true;
    }
    return false;
}

// Statistics are a way of showing the measurement panel: asking for them
// shows the panel.
void OrvelFrame::ToggleStatistics() {
    qv::ViewOptions o = m_viewOptions;
    const bool shown = o.measurements && o.statistics;
    o.statistics = !shown;
    if (o.statistics) o.measurements = true;
    ChangeViewOptions(o);
}

void OrvelFrame::ClearStatistics() {
    m_session.ClearStatistics();
    RenderScreen();
}
