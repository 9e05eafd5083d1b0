// The About box and the About button's handler.
#include "mainwindow/OrvelFrame.h"

#include <wx/settings.h>

#include "mainwindow/OrvelPanelUnits.h"
#include "mainwindow/OrvelResources.h"
#include "mainwindow/AboutDialog.h"
#include "panel/AboutText.h"
#include "panel/ProgramVersion.h"
#include "platform/Platform.h"

const long AboutDialog::ID_BUTTON1 = wxNewId();
const long AboutDialog::ID_STATICBITMAP1 = wxNewId();
const long AboutDialog::ID_TEXTCTRL1 = wxNewId();
const long AboutDialog::ID_TEXTCTRL2 = wxNewId();

AboutDialog::AboutDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, _("About Quarvix"), pos, size, wxDEFAULT_DIALOG_STYLE, "id");

    // The places are in the layout's units, as the front panel's
    // (OrvelPanelUnits.h); FitToFonts sets the final ones.
    m_okButton = new wxButton(this, ID_BUTTON1, _("OK"), PanelToWindow(this, qv::PixelRect{290, 210, 0, 0}).GetPosition(),
                              wxDefaultSize, 0, wxDefaultValidator, "ID_BUTTON1");
    const wxRect picture = PanelToWindow(this, qv::PixelRect{8, 8, 222, 222});
    m_picture = new wxStaticBitmap(this, ID_STATICBITMAP1, LoadResourceBundle("about_pict"), picture.GetPosition(),
                                   picture.GetSize(), 0, "ID_STATICBITMAP1");

    const long textStyle = wxTE_READONLY | wxTE_CENTRE | wxTE_NO_VSCROLL | wxBORDER_STATIC |
                           wxFULL_REPAINT_ON_RESIZE;
    const std::string description =
        qv::AboutDescription(qv::PlatformName(), qv::ProgramVersion(), qv::BuildDate());
    const wxRect about = PanelToWindow(this, qv::PixelRect{240, 8, 165, 160});
    m_aboutText = new wxTextCtrl(this, ID_TEXTCTRL1, wxString::FromUTF8(description), about.GetPosition(),
                                 about.GetSize(), textStyle | wxTE_MULTILINE, wxDefaultValidator, "ID_TEXTCTRL1");
    m_aboutText->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                                "Arial", wxFONTENCODING_DEFAULT));
    m_aboutText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));

    const wxRect version = PanelToWindow(this, qv::PixelRect{240, 176, 165, 21});
    m_versionText = new wxTextCtrl(this, ID_TEXTCTRL2, _("Text"), version.GetPosition(), version.GetSize(),
                                   textStyle, wxDefaultValidator, "ID_TEXTCTRL2");
    m_versionText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));

    Connect(ID_BUTTON1, wxEVT_BUTTON, wxCommandEventHandler(AboutDialog::OnOkClick));
    // Escape closes the box as the close box does (the toolkit's own Escape
    // looks for a Cancel button, which this box has not); Enter presses OK.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        if (key.GetKeyCode() == WXK_ESCAPE)
            Close();
        else
            key.Skip();
    });
    m_okButton->SetDefault();
    FitToFonts();
}

void AboutDialog::FitToFonts() {
    // The places are the classic 410 x 240 layout (in the layout's units);
    // the version field and the button grow to what the fonts of this
    // desktop need (in pixels), and the box grows around them, so nothing is
    // cut off or clipped.
    const auto px = [this](int units) { return PanelToWindow(this, wxSize(units, 0)).x; };
    const int column = px(240), margin = px(8);
    int widest = px(165);
    for (const char* text : qv::AllAboutVersionTexts()) {
        const wxSize extent = m_versionText->GetTextExtent(wxGetTranslation(text));
        // The field's border and the text entry's own inner padding.
        widest = std::max(widest, extent.x + px(24));
    }
    const int versionHeight = std::max(px(21), m_versionText->GetBestSize().y);
    m_aboutText->SetSize(column, margin, widest, px(160));
    m_versionText->SetSize(column, px(176), widest, versionHeight);
    const wxSize button = m_okButton->GetBestSize();
    const int buttonY = std::max(px(210), px(176) + versionHeight + margin);
    m_okButton->SetSize(column + widest - button.x, buttonY, button.x, button.y);
    SetClientSize(wxSize(std::max(px(410), column + widest + px(5)), std::max(px(240), buttonY + button.y + margin)));
}

void AboutDialog::OnOkClick(wxCommandEvent&) {
    // A close that may be vetoed, as the close box does; it ends the modal loop.
    Close();
}

void OrvelFrame::OnAboutClick(wxCommandEvent&) {
    // Lives for this click only: gone as soon as it has been closed.
    AboutDialog dialog(this);
    dialog.m_versionText->SetValue(wxGetTranslation(qv::AboutVersionText(m_session.FirmwareVersion())));
    ShowModalDialog(dialog);
}
