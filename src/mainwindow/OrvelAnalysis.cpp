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
    // ConnectAnalysisMenu connects the range from the first of these to kMenuAnalysisLast in one
    // call. A new item needs an id inside that range to reach OnAnalysisMenu, and one that no
    // other item here uses.
    kMenuStatistics = wxID_HIGHEST + 1560,
    kMenuClearStatistics = wxID_HIGHEST + 1561,
    kMenuAutoSet = wxID_HIGHEST + 1562,
    kMenuUndoAutoSet = wxID_HIGHEST + 1563,
    kMenuMaskMake = wxID_HIGHEST + 1570,
    kMenuMaskLoad = wxID_HIGHEST + 1571,
    kMenuMaskSave = wxID_HIGHEST + 1572,
    kMenuMaskOn = wxID_HIGHEST + 1573,
    kMenuMaskClearCounts = wxID_HIGHEST + 1574,
    kMenuMaskBeep = wxID_HIGHEST + 1575,
    kMenuMaskStop = wxID_HIGHEST + 1576,
    kMenuMaskSnapshot = wxID_HIGHEST + 1577,
    kMenuMaskRecord = wxID_HIGHEST + 1578,
    // Band i gets this id plus i. The ids from here to kMenuAnalysisLast leave room for 20 bands;
    // more would fall outside the connected range.
    kMenuMaskBandFirst = wxID_HIGHEST + 1580,  // one per kMaskBands
    kMenuAnalysisLast = wxID_HIGHEST + 1599,
};

}  // namespace

void OrvelFrame::ConnectAnalysisMenu() {
    // The connection is made on the screen panel, but the handler is a member of the frame, so the
    // frame is passed as the event sink. Without it the handler would be called on the panel.
    m_screenPanel->Connect(kMenuStatistics, kMenuAnalysisLast, wxEVT_MENU,
                           wxCommandEventHandler(OrvelFrame::OnAnalysisMenu), nullptr, this);
}

void OrvelFrame::AppendAnalysisItems(wxMenu* menu) const {
    // Ticked only when both flags are set, the same test that ToggleStatistics uses: with the
    // panel hidden, a remembered statistics flag does not count as shown.
    menu->AppendCheckItem(kMenuStatistics, _("Statistics\tShift+M"),
                          _("Mean, minimum, maximum and count of each measurement since the settings changed"))
        ->Check(m_viewOptions.measurements && m_viewOptions.statistics);
    menu->Append(kMenuClearStatistics, _("Clear statistics\tShift+C"), _("The statistics start over from the next block"))
        ->Enable(m_viewOptions.measurements && m_viewOptions.statistics);
    menu->AppendSeparator();
    menu->AppendCheckItem(kMenuAutoSet, _("Auto-set\tA"),
                          _("V/div, time base and trigger level chosen for the signals present"))
        ->Check(AutoSetRunning());
    // A separate call by id, because Check returns nothing to chain Enable on. Auto-set is greyed
    // during playback and while the record toggle is down.
    menu->Enable(kMenuAutoSet, !m_isPlayingBack && !m_recordToggle->GetValue());
    menu->Append(kMenuUndoAutoSet, _("Undo auto-set\tCtrl+Z"), _("The settings from before the last auto-set"))
        ->Enable(AutoSetUndoable());
    // The parent menu takes ownership of the submenu, so the pointer from BuildMaskMenu is not
    // deleted here.
    menu->AppendSubMenu(BuildMaskMenu(), _("Mask test"), _("Each block tested against a band around a trace"));
}

// Builds a new menu on each call, with ticks and greying taken from the frame's state at that
// moment. The caller has to attach it to a menu or delete it.
wxMenu* OrvelFrame::BuildMaskMenu() const {
    auto* mask = new wxMenu;
    mask->Append(kMenuMaskMake, _("Make mask from the trace\tK"), _("A band around each shown channel's trace"))
        ->Enable(!m_isPlayingBack);
    mask->Append(kMenuMaskLoad, _("Load mask..."));
    // Saving and testing both need a mask to exist, while clearing the counts needs the test to be
    // running.
    mask->Append(kMenuMaskSave, _("Save mask..."))->Enable(m_mask.has_value());
    mask->AppendCheckItem(kMenuMaskOn, _("Test each block\tShift+K"))->Check(m_maskTestOn);
    mask->Enable(kMenuMaskOn, m_mask.has_value());
    mask->Append(kMenuMaskClearCounts, _("Clear mask counts"))->Enable(m_maskTestOn);
    mask->AppendSeparator();
    // Neighbouring radio items form one group, which the separators before and after close off. A
    // band with volts above zero is labelled in volts, otherwise in pixels; its index in
    // kMaskBands is what maskBand stores.
    for (int i = 0; i < qv::kMaskBandCount; ++i) {
        const qv::MaskBandChoice& b = qv::kMaskBands[i];
        const wxString label = b.volts > 0 ? wxString::Format(_("Band of %g V either side"), b.volts)
                                           : wxString::Format(_("Band of %g pixels either side"), b.units);
        mask->AppendRadioItem(kMenuMaskBandFirst + i, label)->Check(m_viewOptions.maskBand == i);
    }
    mask->AppendSeparator();
    mask->AppendCheckItem(kMenuMaskBeep, _("On failure: beep"))->Check(m_viewOptions.maskBeep);
    mask->AppendCheckItem(kMenuMaskStop, _("On failure: stop"))->Check(m_viewOptions.maskStop);
    mask->AppendCheckItem(kMenuMaskSnapshot, _("On failure: take a snapshot"))->Check(m_viewOptions.maskSnapshot);
    mask->AppendCheckItem(kMenuMaskRecord, _("On failure: start recording"))->Check(m_viewOptions.maskRecord);
    return mask;
}

void OrvelFrame::OnAnalysisMenu(wxCommandEvent& event) {
    // Ids that start an action are dealt with here and return. The ones that only change a view
    // option fall out of the switch to the code below.
    switch (event.GetId()) {
        case kMenuStatistics: ToggleStatistics(); return;
        case kMenuClearStatistics: ClearStatistics(); return;
        case kMenuAutoSet: StartAutoSet(); return;
        case kMenuUndoAutoSet: UndoAutoSet(); return;
        case kMenuMaskMake: MakeMaskFromTrace(); return;
        case kMenuMaskLoad: LoadMask(); return;
        case kMenuMaskSave: SaveMask(); return;
        // The new state is the opposite of m_maskTestOn, not the tick carried by the event, so the
        // menu and Shift+K work alike.
        case kMenuMaskOn: SwitchMaskTest(!m_maskTestOn); return;
        case kMenuMaskClearCounts:
            m_session.ClearMaskCounts();
            // Redraws at once, without waiting for another block.
            RenderScreen();
            return;
        default: break;
    }
    // The change is made on a copy and handed over whole, so ChangeViewOptions can still compare
    // it with m_viewOptions.
    qv::ViewOptions o = m_viewOptions;
    const int id = event.GetId();
    // Turns the id back into an index: kMenuMaskBandFirst + 2 selects band 2. The upper bound is
    // the real number of bands, so unused ids of the block are not taken for one.
    if (id >= kMenuMaskBandFirst && id < kMenuMaskBandFirst + qv::kMaskBandCount) o.maskBand = id - kMenuMaskBandFirst;
    else if (id == kMenuMaskBeep) o.maskBeep = !o.maskBeep;
    else if (id == kMenuMaskStop) o.maskStop = !o.maskStop;
    else if (id == kMenuMaskSnapshot) o.maskSnapshot = !o.maskSnapshot;
    else if (id == kMenuMaskRecord) o.maskRecord = !o.maskRecord;
    else {
        // An id in the connected range that matches no item is passed on to other handlers.
        event.Skip();
        return;
    }
    ChangeViewOptions(o);
}

// Returns true when the key was used, and false so that the caller can try it elsewhere. The
// modifiers must match exactly, so Ctrl+Shift+M is not taken, and both letter cases are accepted.
// The A and Ctrl+Z named in the menu labels are not answered here.
bool OrvelFrame::AnalysisKey(int key, int modifiers) {
    if (modifiers == wxMOD_SHIFT && (key == 'M' || key == 'm')) {
        ToggleStatistics();
        return true;
    }
    if (modifiers == wxMOD_SHIFT && (key == 'C' || key == 'c')) {
        ClearStatistics();
        return true;
    }
    if (modifiers == wxMOD_NONE && (key == 'K' || key == 'k')) {
        MakeMaskFromTrace();
        return true;
    }
    if (modifiers == wxMOD_SHIFT && (key == 'K' || key == 'k')) {
        SwitchMaskTest(!m_maskTestOn);
        return true;
    }
    return false;
}

// Statistics are a way of showing the measurement panel: asking for them
// shows the panel.
void OrvelFrame::ToggleStatistics() {
    qv::ViewOptions o = m_viewOptions;
    // Statistics left on behind a hidden panel count as not shown, so the first press brings both
    // up instead of switching the flag off.
    const bool shown = o.measurements && o.statistics;
    o.statistics = !shown;
    // Works one way only: switching statistics off leaves the measurement panel open.
    if (o.statistics) o.measurements = true;
    ChangeViewOptions(o);
}

void OrvelFrame::ClearStatistics() {
    // The view options stay as they are; only the session's figures are cleared, and the redraw
    // follows directly.
    m_session.ClearStatistics();
    RenderScreen();
}
