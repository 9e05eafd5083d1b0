// The About box and the About button's handler.
#include "mainwindow/OrvelFrame.h"

#include <wx/settings.h>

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

    m_okButton = new wxButton(this, ID_BUTTON1, _("OK"), wxPoint(290, 210), wxDefaultSize, 0,
                              wxDefaultValidator, "ID_BUTTON1");
    m_picture = new wxStaticBitmap(this, ID_STATICBITMAP1, LoadResourceBitmap("about_pict"),
                                   wxPoint(8, 8), wxSize(222, 222), 0, "ID_STATICBITMAP1");

    const long textStyle = wxTE_READONLY | wxTE_CENTRE | wxTE_NO_VSCROLL | wxBORDER_STATIC |
                           wxFULL_REPAINT_ON_RESIZE;
    const std::string description =
        qv::AboutDescription(qv::PlatformName(), qv::ProgramVersion(), qv::BuildDate());
    m_aboutText = new wxTextCtrl(this, ID_TEXTCTRL1, wxString::FromUTF8(description),
                                 wxPoint(240, 8), wxSize(165, 160), textStyle | wxTE_MULTILINE,
                                 wxDefaultValidator, "ID_TEXTCTRL1");
    m_aboutText->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                                "Arial", wxFONTENCODING_DEFAULT));
    m_aboutText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));

    m_versionText = new wxTextCtrl(this, ID_TEXTCTRL2, _("Text"), wxPoint(240, 176), wxSize(165, 21),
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
    // The places are the classic 410 x 240 layout; the version field and
    // the button grow to what the fonts of this desktop need, and the box
    // grows around them, so nothing is cut off or clipped.
    constexpr int kColumnX = 240, kMargin = 8;
    int widest = 165;
    for (const char* text : qv::AllAboutVersionTexts()) {
        const wxSize extent = m_versionText->GetTextExtent(wxGetTranslation(text));
        // The field's border and the text entry's own inner padding.
        widest = std::max(widest, extent.x + 24);
    }
    const int versionHeight = std::max(21, m_versionText->GetBestSize().y);
    m_aboutText->SetSize(kColumnX, 8, widest, 160);
    m_versionText->SetSize(kColumnX, 176, widest, versionHeight);
    const wxSize button = m_okButton->GetBestSize();
    const int buttonY = std::max(210, 176 + versionHeight + kMargin);
    m_okButton->SetSize(kColumnX + widest - button.x, buttonY, button.x, button.y);
    SetClientSize(wxSize(std::max(410, kColumnX + widest + 5), std::max(240, buttonY + button.y + kMargin)));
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
