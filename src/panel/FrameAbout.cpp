// The About box and the About button's handler.
#include "mainwindow/OrvelFrame.h"

#include <wx/settings.h>

#include "mainwindow/OrvelResources.h"
#include "panel/AboutDialog.h"
#include "panel/AboutText.h"

// The ids are drawn at program start, so their numbers may differ between builds and must not be
// stored. The button's id also ties it to its handler in the constructor.
const long AboutDialog::ID_BUTTON1 = wxNewId();
const long AboutDialog::ID_STATICBITMAP1 = wxNewId();
const long AboutDialog::ID_TEXTCTRL1 = wxNewId();
const long AboutDialog::ID_TEXTCTRL2 = wxNewId();

// Builds the box at fixed pixel positions. The controls are children of the dialog, which deletes
// them with itself, so the member pointers need no delete.
AboutDialog::AboutDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, _("About Quarvix"), pos, size, wxDEFAULT_DIALOG_STYLE, "id");
    // Sets the area inside the border and title bar, which the positions below are measured in:
    // the text fields end at 405 of its 410 pixels.
    SetClientSize(wxSize(410, 240));

    m_okButton = new wxButton(this, ID_BUTTON1, _("OK"), wxPoint(290, 210), wxDefaultSize, 0,
                              wxDefaultValidator, "ID_BUTTON1");
    m_picture = new wxStaticBitmap(this, ID_STATICBITMAP1, LoadResourceBitmap("about_pict"),
                                   wxPoint(8, 8), wxSize(222, 222), 0, "ID_STATICBITMAP1");

    const long textStyle = wxTE_READONLY | wxTE_CENTRE | wxTE_NO_VSCROLL | wxBORDER_STATIC |
                           wxFULL_REPAINT_ON_RESIZE;
    m_aboutText = new wxTextCtrl(this, ID_TEXTCTRL1, wxGetTranslation(qv::AboutDescription()),
                                 wxPoint(240, 8), wxSize(165, 160), textStyle | wxTE_MULTILINE,
                                 wxDefaultValidator, "ID_TEXTCTRL1");
    m_aboutText->SetFont(wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                                "Arial", wxFONTENCODING_DEFAULT));
    m_aboutText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));

    // The text here is a placeholder; the About button's handler replaces it before the box is
    // shown.
    m_versionText = new wxTextCtrl(this, ID_TEXTCTRL2, _("Text"), wxPoint(240, 176), wxSize(165, 21),
                                   textStyle, wxDefaultValidator, "ID_TEXTCTRL2");
    m_versionText->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));

    // Bound by id, so it must be the id the OK button was made with.
    Connect(ID_BUTTON1, wxEVT_BUTTON, wxCommandEventHandler(AboutDialog::OnOkClick));
}

void AboutDialog::OnOkClick(wxCommandEvent&) {
    // A close that may be vetoed, as the close box does; it ends the modal loop.
    Close();
}

void OrvelFrame::OnAboutClick(wxCommandEvent&) {
    // Lives for this click only: gone as soon as it has been closed.
    AboutDialog dialog(this);
    // Set before the modal loop starts, from the firmware known at this click: code 120 gives
    // "Quarvix ver 1.20 connected", -1 gives "Quarvix not connected". Read-only stops typing, not
    // SetValue.
    dialog.m_versionText->SetValue(wxGetTranslation(qv::AboutVersionText(m_firmwareVersion)));
    ShowModalDialog(dialog);
}
