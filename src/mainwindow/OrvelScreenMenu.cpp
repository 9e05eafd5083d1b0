// The scope screen's own options: a right-click menu on the screen, the
// measurement panel's key (M), full screen (F11, Escape leaves) and the file
// "Quarvix.view" that remembers them, with each channel's probe factor. They change only what the screen
// shows; no control of the front panel moves (full screen hides them all).
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <iterator>
#include <memory>

#include "dsp/SpectrumWindow.h"
#include "mainwindow/OrvelFrame.h"

namespace {

// Menu identifiers: a block of their own above the toolkit's, one run per
// choice of the spectrum.
enum : int {
    // One Connect in ConnectScreenMenu covers every id from here to kMenuLast, so a new entry with
    // an id inside that range reaches OnScreenMenu without further wiring. It must still miss the
    // runs below, which OnScreenMenu tells apart by range.
    kMenuMeasurements = wxID_HIGHEST + 1400,
    kMenuFullScreen = wxID_HIGHEST + 1401,
    kMenuZoomIn = wxID_HIGHEST + 1402,
    kMenuZoomOut = wxID_HIGHEST + 1403,
    kMenuZoomOwn = wxID_HIGHEST + 1404,
    kMenuCursorTrack = wxID_HIGHEST + 1405,
    // Entry i of a run has the id first + i. Bands have ten ids before kMenuDecibels, and
    // averaging has ten up to kMenuLast.
    kMenuBandFirst = wxID_HIGHEST + 1410,
    kMenuDecibels = wxID_HIGHEST + 1420,
    kMenuWindowFirst = wxID_HIGHEST + 1430,
    kMenuAveragingFirst = wxID_HIGHEST + 1440,
    kMenuLast = wxID_HIGHEST + 1449,
    // Each channel's probe factors: a run of the table's rows per channel.
    kMenuProbeFirst = wxID_HIGHEST + 1500,
    kMenuProbeLast = wxID_HIGHEST + 1519,
};
// The last probe id is first + channels * factors - 1, and the block holds 20 ids (1500 to 1519).
// Two channels could have ten factors each; an eleventh would run into the ids from 1520 on, which
// the screen modes use.
static_assert(kMenuProbeFirst + qv::kChannelCount * qv::kProbeFactorCount - 1 <= kMenuProbeLast,
              "the probe entries fit their block");

// Taken from the table itself, so the menu's entries and the range check in ApplySpectrumChoice
// grow with it.
constexpr int kAveragingChoiceCount = static_cast<int>(std::size(qv::kSpectrumAveragingChoices));

// The bands' entries, in the order of SpectrumBandOption.
const char* const kBandLabels[qv::kSpectrumBandCount] = {wxTRANSLATE("Low band (bins 0-60)"),
                                                         wxTRANSLATE("Lower half (bins 0-128)"),
                                                         wxTRANSLATE("Whole band (bins 0-255)")};

// An average over one block is that block itself, so 1 and anything below it read as no averaging.
wxString AveragingLabel(int blocks) {
    return blocks <= 1 ? _("No averaging") : wxString::Format(_("Average of %d blocks"), blocks);
}

// The toolkit groups neighbouring radio items, and any other item ends the group. The separators
// therefore keep band, window and averaging as three independent choices; without the last one,
// picking an average would uncheck the window.
wxMenu* BuildSpectrumMenu(const qv::ViewOptions& o) {
    auto* menu = new wxMenu;
    for (int i = 0; i < qv::kSpectrumBandCount; ++i)
        menu->AppendRadioItem(kMenuBandFirst + i, wxGetTranslation(kBandLabels[i]))
            ->Check(static_cast<int>(o.spectrumBand) == i);
    menu->AppendSeparator();
    menu->AppendCheckItem(kMenuDecibels, _("dBV scale"))->Check(o.spectrumDecibels);
    menu->AppendSeparator();
    for (int i = 0; i < qv::kSpectrumWindowCount; ++i)
        menu->AppendRadioItem(kMenuWindowFirst + i,
                              wxString::Format("%s window", qv::SpectrumWindowName(static_cast<qv::SpectrumWindow>(i))))
            ->Check(o.spectrumWindow == i);
    menu->AppendSeparator();
    for (int i = 0; i < kAveragingChoiceCount; ++i)
        menu->AppendRadioItem(kMenuAveragingFirst + i, AveragingLabel(qv::kSpectrumAveragingChoices[i]))
            ->Check(o.spectrumAveraging == qv::kSpectrumAveragingChoices[i]);
    return menu;
}

// A channel's probe factors, the one chosen checked.
wxMenu* BuildProbeMenu(const qv::ViewOptions& o, int channel) {
    auto* menu = new wxMenu;
    for (int row = 0; row < qv::kProbeFactorCount; ++row) {
        const qv::ProbeFactor& p = qv::ProbeFactorAt(row);
        // Channel and row are packed into one id, channel * factors + row. With four factors, row
        // 2 of channel 1 would get kMenuProbeFirst + 6. The channel counts from 0 here and from 1
        // in the text.
        menu->AppendRadioItem(kMenuProbeFirst + channel * qv::kProbeFactorCount + row, wxString::FromUTF8(p.label),
                              wxString::Format(_("CH%d reads volts at the tip of a %s probe"), channel + 1,
                                               wxString::FromUTF8(p.label)))
            ->Check(o.probes[channel] == p.factor);
    }
    return menu;
}

// The options after a click on a probe entry; false for another id.
bool ApplyProbeChoice(int id, qv::ViewOptions& o) {
    // Undoes the packing of BuildProbeMenu: with four factors, 6 / 4 gives channel 1 and 6 % 4
    // gives row 2. The range test comes first, so neither index can leave its table.
    const int at = id - kMenuProbeFirst;
    if (at < 0 || at >= qv::kChannelCount * qv::kProbeFactorCount) return false;
    o.probes[at / qv::kProbeFactorCount] = qv::ProbeFactorAt(at % qv::kProbeFactorCount).factor;
    return true;
}

// The options after a click on a spectrum entry; false for another id.
bool ApplySpectrumChoice(int id, qv::ViewOptions& o) {
    // Each run is tested half open, from its first id up to first + count. Ids in the gaps between
    // runs fall through to false and leave the options untouched.
    if (id >= kMenuBandFirst && id < kMenuBandFirst + qv::kSpectrumBandCount) {
        o.spectrumBand = static_cast<qv::SpectrumBandOption>(id - kMenuBandFirst);
    } else if (id == kMenuDecibels) {
        o.spectrumDecibels = !o.spectrumDecibels;
    } else if (id >= kMenuWindowFirst && id < kMenuWindowFirst + qv::kSpectrumWindowCount) {
        o.spectrumWindow = id - kMenuWindowFirst;
    } else if (id >= kMenuAveragingFirst && id < kMenuAveragingFirst + kAveragingChoiceCount) {
        // The option keeps the number of blocks, not the row, so reordering the table does not
        // change what a stored choice means.
        o.spectrumAveraging = qv::kSpectrumAveragingChoices[id - kMenuAveragingFirst];
    } else {
        return false;
    }
    return true;
}

}  // namespace

void OrvelFrame::ConnectScreenMenu() {
    // The popup belongs to the screen panel, so its events arrive there; passing this as the sink
    // makes the handlers run on the frame.
    m_screenPanel->Connect(wxID_ANY, wxEVT_CONTEXT_MENU,
                           wxContextMenuEventHandler(OrvelFrame::OnScreenContextMenu), nullptr, this);
    m_screenPanel->Connect(kMenuMeasurements, kMenuLast, wxEVT_MENU,
                           wxCommandEventHandler(OrvelFrame::OnScreenMenu), nullptr, this);
    m_screenPanel->Connect(kMenuProbeFirst, kMenuProbeLast, wxEVT_MENU,
                           wxCommandEventHandler(OrvelFrame::OnScreenMenu), nullptr, this);
    // The hook sits on the frame and sees a key before the focused control does, so the screen's
    // keys work wherever the focus is in the window.
    Connect(wxEVT_CHAR_HOOK, wxKeyEventHandler(OrvelFrame::OnScreenKey));
    ConnectAnalysisMenu();
    ConnectScreenModes();
    ConnectBlockExportMenu();
}

// Built afresh for each right click, so checks and enabled states come straight from the current
// members and need no updating elsewhere. The caller owns the result; submenus belong to the menu
// they are appended to.
wxMenu* OrvelFrame::BuildScreenMenu() const {
    auto* menu = new wxMenu;
    menu->AppendCheckItem(kMenuMeasurements, _("Measurements\tM"))->Check(m_viewOptions.measurements);
    AppendAnalysisItems(menu);
    menu->AppendSubMenu(BuildSpectrumMenu(m_viewOptions), _("Spectrum"));
    for (int c = 0; c < qv::kChannelCount; ++c)
        menu->AppendSubMenu(BuildProbeMenu(m_viewOptions, c), wxString::Format(_("CH%d probe"), c + 1),
                            _("The probe's factor: readings, labels and exports in volts at its tip"));
    menu->AppendSeparator();
    // Zoomable is what the last render reported, so the entries follow the picture the user sees.
    // Going back to the time base's own scale also needs a zoom other than 0 to undo.
    auto* zoom = new wxMenu;
    zoom->Append(kMenuZoomIn, _("Zoom in\t+"), _("Fewer samples across the screen, down to one per 10 pixels"))
        ->Enable(m_mouse.zoomable);
    zoom->Append(kMenuZoomOut, _("Zoom out\t-"), _("More samples across the screen, up to the whole block"))
        ->Enable(m_mouse.zoomable);
    zoom->Append(kMenuZoomOwn, _("Time base's own scale\t0"), _("The screen as the time base shows it"))
        ->Enable(m_mouse.zoomable && m_mouse.zoom != 0);
    menu->AppendCheckItem(kMenuCursorTrack, _("Y cursors track the trace\tT"),
                          _("Y1 and Y2 stand on the cursor channel's trace at X1 and X2"))
        ->Check(m_viewOptions.cursorTrack);
    menu->AppendSubMenu(zoom, _("Horizontal zoom"), _("The wheel over the time axis zooms too; Shift+arrows move"));
    menu->AppendSeparator();
    AppendScreenModes(menu);
    menu->AppendSeparator();
    menu->AppendCheckItem(kMenuFullScreen, _("Full screen\tF11"), _("The screen alone on the whole display; Escape leaves"))
        ->Check(m_screenFullScreen);
    menu->AppendSeparator();
    AppendBlockExportItems(menu);
    return menu;
}

void OrvelFrame::OnScreenContextMenu(wxContextMenuEvent&) {
    // PopupMenu returns once the menu is closed, so the menu can be freed at the end of this
    // scope.
    std::unique_ptr<wxMenu> menu(BuildScreenMenu());
    m_screenPanel->PopupMenu(menu.get());
}

void OrvelFrame::OnScreenMenu(wxCommandEvent& event) {
    // Changes are made to a copy: ChangeViewOptions compares it with the old options to see what
    // differs.
    qv::ViewOptions o = m_viewOptions;
    const int id = event.GetId();
    if (id == kMenuZoomIn || id == kMenuZoomOut || id == kMenuZoomOwn) {
        // Passed on as the key shown beside the entry, so menu and keyboard share one zoom path.
        ZoomKey(id == kMenuZoomIn ? '+' : id == kMenuZoomOut ? '-' : '0', wxMOD_NONE);
        return;
    }
    if (id == kMenuFullScreen) {
        // Full screen is not one of the view options, so it bypasses ChangeViewOptions and is not
        // written to the file.
        SetScreenFullScreen(!m_screenFullScreen);
        return;
    }
    if (id == kMenuMeasurements) {
        o.measurements = !o.measurements;
    } else if (id == kMenuCursorTrack) {
        // Tried in turn, spectrum first, each changing the copy only when the id is its own. An id
        // neither knows is skipped, for other handlers to take.
        o.cursorTrack = !o.cursorTrack;
    } else if (!ApplySpectrumChoice(id, o) && !ApplyProbeChoice(id, o)) {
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
    // F11 and Escape are tested without regard to typing, so full screen can be left even with the
    // focus in a text field. Escape is taken only in full screen; otherwise it goes on to the
    // control.
    if (event.GetModifiers() == wxMOD_NONE && key == WXK_F11) {
        SetScreenFullScreen(!m_screenFullScreen);
        return;
    }
    if (m_screenFullScreen && event.GetModifiers() == wxMOD_NONE && key == WXK_ESCAPE) {
        SetScreenFullScreen(false);
        return;
    }
    // The first handler to return true takes the key, so order decides: a letter claimed by zoom,
    // analysis or the modes does not reach T and M below.
    if (!typing && ZoomKey(key, event.GetModifiers())) return;
    if (!typing && AnalysisKey(key, event.GetModifiers())) return;
    if (!typing && ScreenModesKey(key, event.GetModifiers())) return;
    if (!typing && event.GetModifiers() == wxMOD_NONE && (key == 'T' || key == 't')) {
        qv::ViewOptions o = m_viewOptions;
        o.cursorTrack = !o.cursorTrack;
        ChangeViewOptions(o);
        return;
    }
    if (!typing && event.GetModifiers() == wxMOD_NONE && (key == 'M' || key == 'm')) {
        qv::ViewOptions o = m_viewOptions;
        o.measurements = !o.measurements;
        ChangeViewOptions(o);
        return;
    }
    // Without this the hook would swallow every key not taken above, typed letters included.
    event.Skip();
}

void OrvelFrame::LoadViewOptions() {
    m_viewOptions = qv::ReadViewOptionsFile(ViewOptionsFilePath());
    // Set here directly because loading bypasses ChangeViewOptions, which would write the file
    // just read and render at once.
    m_persistence.SetBlocks(m_viewOptions.persistence);
    PublishPanelState();
}

void OrvelFrame::ChangeViewOptions(const qv::ViewOptions& options) {
    // Another number of blocks starts persistence again.
    if (options.persistence != m_viewOptions.persistence) m_persistence.SetBlocks(options.persistence);
    // Has to follow the comparison above, which would otherwise find both sides equal and leave
    // persistence at its old length. For the same reason callers pass a changed copy, not
    // m_viewOptions itself.
    m_viewOptions = options;
    // Remembered at once; a file that cannot be written only loses the choice
    // for the next start.
    qv::WriteViewOptionsFile(ViewOptionsFilePath(), m_viewOptions);
    PublishPanelState();
    // Last, so the picture is drawn with the new options and persistence length.
    RenderScreen();
}
