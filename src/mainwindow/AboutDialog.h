#pragma once
// The About box: the About picture, the program's description and the
// version of the connected instrument.
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/button.h>

class AboutDialog : public wxDialog {
public:
    AboutDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    wxButton* m_okButton = nullptr;
    wxStaticBitmap* m_picture = nullptr;
    wxTextCtrl* m_aboutText = nullptr;
    wxTextCtrl* m_versionText = nullptr;

    static const long ID_BUTTON1;
    static const long ID_STATICBITMAP1;
    static const long ID_TEXTCTRL1;
    static const long ID_TEXTCTRL2;

private:
    void OnOkClick(wxCommandEvent& event);
    // Sizes the fields, the button and the box to the desktop's fonts.
    void FitToFonts();
};
