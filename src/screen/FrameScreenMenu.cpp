// The scope screen's own options: a right-click menu on the screen, the
// measurement panel's key (M) and the file "Quarvix.view" that remembers
// them. They change only what the screen shows and how the spectrum is
// computed; no control of the front panel moves.
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <iterator>
#include <memory>

#include "dsp/SpectrumWindow.h"
#include "mainwindow/OrvelFrame.h"

namespace {

// Menu identifiers: a block of their own above the toolkit's.
enum : int {
    kMenuMeasurements = wxID_HIGHEST + 1400,
    kMenuBandFirst,
    kMenuDecibels = kMenuBandFirst + qv::kSpectrumBandCount,
    kMenuWindowFirst,
    kMenuAveragingFirst = kMenuWindowFirst + qv::kSpectrumWindowCount,
    kMenuLast = kMenuAveragingFirst + static_cast<int>(std::size(qv::kSpectrumAveragingChoices)) - 1,
};

const char* const kBandLabels[qv::kSpectrumBandCount] = {"Low band (bins 1-60)", "Half band (bins 1-127)",
                                                         "Whole band (bins 1-255)"};

}  // namespace

void OrvelFrame::ConnectScreenMenu() {
    m_screenPanel->Connect(wxID_ANY, wxEVT_CONTEXT_MENU,
                           wxContextMenuEventHandler(OrvelFrame::OnScreenContextMenu), nullptr, this);
    m_screenPanel->Connect(kMenuMeasurements, kMenuLast, wxEVT_MENU, wxCommandEventHandler(OrvelFrame::OnScreenMenu),
                           nullptr, this);
    Connect(wxEVT_CHAR_HOOK, wxKeyEventHandler(OrvelFrame::OnScreenKey));
}

wxMenu* OrvelFrame::BuildScreenMenu() const {
    auto* menu = new wxMenu;
    menu->AppendCheckItem(kMenuMeasurements, "Measurements\tM")->Check(m_viewOptions.measurements);
    auto* spectrum = new wxMenu;
    for (int b = 0; b < qv::kSpectrumBandCount; ++b)
        spectrum->AppendRadioItem(kMenuBandFirst + b, kBandLabels[b])
            ->Check(static_cast<int>(m_viewOptions.spectrumBand) == b);
    spectrum->AppendSeparator();
    spectrum->AppendCheckItem(kMenuDecibels, "dBV scale")->Check(m_viewOptions.spectrumDecibels);
    spectrum->AppendSeparator();
    for (int w = 0; w < qv::kSpectrumWindowCount; ++w)
        spectrum->AppendRadioItem(kMenuWindowFirst + w,
                                  wxString(qv::SpectrumWindowName(static_cast<qv::SpectrumWindow>(w))) + " window")
            ->Check(m_viewOptions.spectrumWindow == w);
    spectrum->AppendSeparator();
    int a = 0;
    for (int n : qv::kSpectrumAveragingChoices) {
        const wxString label = n == 1 ? wxString("No averaging") : wxString::Format("Average of %d blocks", n);
        spectrum->AppendRadioItem(kMenuAveragingFirst + a, label)->Check(m_viewOptions.spectrumAveraging == n);
        ++a;
    }
    menu->AppendSubMenu(spectrum, "Spectrum");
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
    } else if (id >= kMenuBandFirst && id < kMenuBandFirst + qv::kSpectrumBandCount) {
        o.spectrumBand = static_cast<qv::SpectrumBandOption>(id - kMenuBandFirst);
    } else if (id == kMenuDecibels) {
        o.spectrumDecibels = !o.spectrumDecibels;
    } else if (id >= kMenuWindowFirst && id < kMenuWindowFirst + qv::kSpectrumWindowCount) {
        o.spectrumWindow = id - kMenuWindowFirst;
    } else if (id >= kMenuAveragingFirst && id <= kMenuLast) {
        o.spectrumAveraging = qv::kSpectrumAveragingChoices[id - kMenuAveragingFirst];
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
