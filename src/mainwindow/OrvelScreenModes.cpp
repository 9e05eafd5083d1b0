// The screen's modes beside the time view: XY (CH2 against CH1),
// persistence of earlier blocks, and the reference traces REF A and REF B,
// saved from a shown channel or loaded from a log or an export. They sit in the screen's
// right-click menu with keys of their own (X, P, E); the front panel does
// not move.
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <iterator>
#include <memory>

#include "export/ReferenceFile.h"
#include "mainwindow/OrvelFrame.h"
#include "screen/Persistence.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenSnapshot.h"

namespace {

// Menu identifiers: a block of their own above the toolkit's.
enum : int {
    // ConnectScreenModes connects the whole range from here to kMenuModesLast, directly above the
    // probe entries' last id, 1519.
    kMenuXy = wxID_HIGHEST + 1520,
    kMenuPersistenceClear = wxID_HIGHEST + 1521,
    // Eight ids, 1522 to 1529, lie before the references start.
    kMenuPersistenceFirst = wxID_HIGHEST + 1522,  // one per choice
    // Per reference (REF A from 1530, REF B from 1540): save CH1, save CH2,
    // load CH1 of a file, load CH2 of a file, clear.
    kMenuReferenceFirst = wxID_HIGHEST + 1530,
    // Not an id but the distance between two references' runs. Five of each ten are in use; up to
    // kMenuModesLast there is room for three references.
    kMenuReferenceStride = 10,
    kMenuModesLast = wxID_HIGHEST + 1559,
};

// The order is part of the menu ids: ReferenceMenuId adds the value and OnScreenModesMenu gets it
// back as a remainder. kReferenceEntries is the count, used as the upper bound.
enum ReferenceEntry { kSaveCh1, kSaveCh2, kLoadCh1, kLoadCh2, kClear, kReferenceEntries };

constexpr int kPersistenceChoiceCount = static_cast<int>(std::size(qv::kPersistenceChoices));

// Off and infinite are marker values rather than counts, so they are caught before the number is
// put into the text.
wxString PersistenceLabel(int blocks) {
    if (blocks == qv::kPersistenceOff) return _("Off");
    if (blocks == qv::kPersistenceInfinite) return _("Infinite");
    return wxString::Format(_("%d blocks"), blocks);
}

// Loading CH1 into REF B (which 1, entry 2) gives 1530 + 10 + 2 = 1542; the handler takes offset
// 12 apart again into 12 / 10 = 1 and 12 % 10 = 2.
int ReferenceMenuId(int which, ReferenceEntry entry) {
    return kMenuReferenceFirst + which * kMenuReferenceStride + entry;
}

// Steps through the table and wraps: after the last row, (i + 1) % count is 0 and the first choice
// follows. A number that is not in the table goes to off.
int NextPersistence(int blocks) {
    for (int i = 0; i < kPersistenceChoiceCount; ++i)
        if (qv::kPersistenceChoices[i] == blocks) return qv::kPersistenceChoices[(i + 1) % kPersistenceChoiceCount];
    return qv::kPersistenceOff;
}

}  // namespace

void OrvelFrame::ConnectScreenModes() {
    m_screenPanel->Connect(kMenuXy, kMenuModesLast, wxEVT_MENU, wxCommandEventHandler(OrvelFrame::OnScreenModesMenu),
                           nullptr, this);
}

// Only reads the state, as the menu is built anew for each popup. The save entries stay enabled
// even when a channel shows no trace; that is found out on the click, which then explains itself
// in a message.
void OrvelFrame::AppendScreenModes(wxMenu* menu) const {
    menu->AppendCheckItem(kMenuXy, _("XY mode\tX"), _("CH2 against CH1, each in its own volts per division"))
        ->Check(m_viewOptions.xyMode);
    auto* persistence = new wxMenu;
    for (int i = 0; i < kPersistenceChoiceCount; ++i)
        persistence->AppendRadioItem(kMenuPersistenceFirst + i, PersistenceLabel(qv::kPersistenceChoices[i]))
            ->Check(m_viewOptions.persistence == qv::kPersistenceChoices[i]);
    persistence->AppendSeparator();
    persistence->Append(kMenuPersistenceClear, _("Clear persistence\tE"), _("Let go of the earlier blocks kept"))
        ->Enable(m_persistence.On());
    menu->AppendSubMenu(persistence, _("Persistence"),
                        _("Earlier blocks stay beneath the live trace, fading or until cleared; P steps"));
    for (int which = 0; which < qv::kReferenceCount; ++which) {
        const wxString name = qv::ReferenceName(which);
        auto* reference = new wxMenu;
        reference->Append(ReferenceMenuId(which, kSaveCh1), wxString::Format(_("Save CH1 as %s"), name),
                          _("The CH1 trace as the screen shows it"));
        reference->Append(ReferenceMenuId(which, kSaveCh2), wxString::Format(_("Save CH2 as %s"), name),
                          _("The CH2 trace as the screen shows it"));
        reference->Append(ReferenceMenuId(which, kLoadCh1), _("Load CH1 of a file..."),
                          _("CH1 of a log, or of a CSV, NumPy or sigrok file of quarvix-export's"));
        reference->Append(ReferenceMenuId(which, kLoadCh2), _("Load CH2 of a file..."),
                          _("CH2 of a log, or of a CSV, NumPy or sigrok file of quarvix-export's"));
        reference->AppendSeparator();
        // An empty pointer means that no reference is held, so there is nothing to clear.
        reference->Append(ReferenceMenuId(which, kClear), wxString::Format(_("Clear %s"), name))
            ->Enable(m_references[which] != nullptr);
        menu->AppendSubMenu(reference, name, _("A reference trace drawn at its own scales and measured"));
    }
}

void OrvelFrame::OnScreenModesMenu(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == kMenuXy) {
        ToggleXyMode();
        return;
    }
    if (id == kMenuPersistenceClear) {
        ClearPersistence();
        return;
    }
    if (id >= kMenuPersistenceFirst && id < kMenuPersistenceFirst + kPersistenceChoiceCount) {
        SetPersistence(qv::kPersistenceChoices[id - kMenuPersistenceFirst]);
        return;
    }
    // An unused id below the references gives a negative offset: 1529 gives -1, and -1 / 10 is 0,
    // which would pass for REF A. Hence the test for offset < 0 beside the two upper bounds.
    const int offset = id - kMenuReferenceFirst;
    const int which = offset / kMenuReferenceStride, entry = offset % kMenuReferenceStride;
    if (offset < 0 || which >= qv::kReferenceCount || entry >= kReferenceEntries) {
        event.Skip();
        return;
    }
    switch (entry) {
        case kSaveCh1:
        case kSaveCh2:
            // The reference index was checked above and the channel is 0 or 1, so a false here
            // means the channel had no trace to give.
            if (!SaveReference(which, entry == kSaveCh1 ? 0 : 1))
                ShowScreenModesMessage(wxString::Format(_("CH%d shows no trace to keep as %s."),
                                                        entry == kSaveCh1 ? 1 : 2, qv::ReferenceName(which)));
            return;
        case kLoadCh1:
        case kLoadCh2: {
            wxFileDialog dialog(this, wxString::Format(_("Load %s"), qv::ReferenceName(which)), wxEmptyString,
                                wxEmptyString,
                                _("Logs and exports (*.log;*.csv;*.npy;*.sr)|*.log;*.csv;*.npy;*.sr|All files (*)|*"),
                                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            // Cancelling leaves the reference held before as it was.
            if (ShowModalDialog(dialog) != wxID_OK) return;
            wxString error;
            if (!LoadReference(which, entry == kLoadCh1 ? 0 : 1, dialog.GetPath().utf8_string(), &error))
                ShowScreenModesMessage(error);
            return;
        }
        // Only kClear gets here, since entries from kReferenceEntries up were skipped above.
        default: ClearReference(which); return;
    }
}

// True when the key was one of the modes' (and taken).
bool OrvelFrame::ScreenModesKey(int key, int modifiers) {
    // Combinations such as Ctrl+X are left for others. OnScreenKey asks here only while no text
    // field has the focus, so typed letters do not switch modes.
    if (modifiers != wxMOD_NONE) return false;
    if (key == 'X' || key == 'x') {
        ToggleXyMode();
        return true;
    }
    if (key == 'P' || key == 'p') {
        SetPersistence(NextPersistence(m_viewOptions.persistence));
        return true;
    }
    if (key == 'E' || key == 'e') {
        ClearPersistence();
        return true;
    }
    return false;
}

void OrvelFrame::ShowScreenModesMessage(const wxString& text) {
    wxMessageDialog box(this, text, wxT("Quarvix"), wxOK | wxICON_WARNING | wxCENTRE);
    ShowModalDialog(box);
}

void OrvelFrame::ToggleXyMode() {
    // Goes through ChangeViewOptions like the other options, which saves, publishes and redraws.
    qv::ViewOptions o = m_viewOptions;
    o.xyMode = !o.xyMode;
    ChangeViewOptions(o);
}

void OrvelFrame::SetPersistence(int blocks) {
    qv::ViewOptions o = m_viewOptions;
    // A number that is not one of the offered choices turns persistence off, so the option always
    // matches a radio entry. The kept blocks start again in ChangeViewOptions, and only if the
    // number differs.
    o.persistence = qv::IsPersistenceChoice(blocks) ? blocks : qv::kPersistenceOff;
    ChangeViewOptions(o);
}

void OrvelFrame::ClearPersistence() {
    // Drops the kept blocks but not the setting, so later blocks gather again. A block already
    // added is not added a second time by the render below, because m_persistedBlock still holds
    // its serial.
    m_persistence.Clear();
    RenderScreen();
}

bool OrvelFrame::SaveReference(int which, int channel) {
    if (which < 0 || which >= qv::kReferenceCount) return false;
    // Empty when the channel shows no trace; the reference held before then stays.
    const std::optional<qv::ReferenceTrace> shown = qv::ShownTraceAsReference(TakeScreenSnapshot(), channel);
    if (!shown) return false;
    // The trace is const and replaced as a whole, so anyone still holding the old pointer keeps an
    // unchanged trace.
    m_references[which] = std::make_shared<const qv::ReferenceTrace>(*shown);
    RenderScreen();
    return true;
}

// A failed load keeps the earlier reference. The error text is set only when the file was refused,
// not for an index out of range, and a null error pointer is allowed.
bool OrvelFrame::LoadReference(int which, int channel, const std::string& path, wxString* error) {
    if (which < 0 || which >= qv::kReferenceCount) return false;
    const qv::ReferenceLoad load = qv::LoadReferenceFile(path, channel);
    if (!load.ok) {
        if (error)
            *error = wxString::Format(_("\"%s\" gives no reference trace: %s"), wxString::FromUTF8(path),
                                      wxGetTranslation(wxString::FromUTF8(load.error)));
        return false;
    }
    m_references[which] = std::make_shared<const qv::ReferenceTrace>(load.trace);
    RenderScreen();
    return true;
}

void OrvelFrame::ClearReference(int which) {
    if (which < 0 || which >= qv::kReferenceCount) return;
    // The empty pointer also greys the Clear entry the next time the menu is built. Clearing a
    // reference that is already empty does no harm.
    m_references[which].reset();
    RenderScreen();
}
