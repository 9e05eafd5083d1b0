// The colour panel: each colour-bearing tab or strip opens the colour dialog
// and is painted in the chosen colour. The colour lives only in the control
// (its background colour); the renderer and the settings file read it there.
// Nothing here writes the settings file.
#include "mainwindow/OrvelFrame.h"

#include "mainwindow/ColourConversion.h"

void OrvelFrame::PickColour(wxBitmapButton* control, const wxString& caption) {
    if (!control || !m_colourDialog) return;
    // The dialog opens on the colour the control has now; its custom
    // colours stay from one use to the next.
    m_colourDialog->GetColourData().SetColour(control->GetBackgroundColour());
    if (ShowModalDialog(*m_colourDialog) != wxID_OK) return;
    PaintTabCaption(control, m_colourDialog->GetColourData().GetColour(), caption);
}

namespace {

// A cursor strip and its hidden partner always show the same colour, so the
// partner follows the strip whatever the dialog's outcome.
void PickPairColour(OrvelFrame& frame, wxBitmapButton* strip, wxBitmapButton* partner) {
    frame.PickColour(strip, wxEmptyString);
    frame.PaintTabCaption(partner, strip->GetBackgroundColour(), wxEmptyString);
}

}  // namespace

void OrvelFrame::OnCh1TabClick(wxCommandEvent&) { PickColour(m_ch1Tab, TabCaption(m_ch1Tab)); }
void OrvelFrame::OnCh1FftStripClick(wxCommandEvent&) { PickColour(m_ch1FftStrip, wxEmptyString); }
void OrvelFrame::OnCh2TabClick(wxCommandEvent&) { PickColour(m_ch2Tab, TabCaption(m_ch2Tab)); }
void OrvelFrame::OnCh2FftStripClick(wxCommandEvent&) { PickColour(m_ch2FftStrip, wxEmptyString); }
void OrvelFrame::OnMathTabClick(wxCommandEvent&) { PickColour(m_mathTab, TabCaption(m_mathTab)); }
void OrvelFrame::OnTriggerTabClick(wxCommandEvent&) { PickColour(m_triggerTab, TabCaption(m_triggerTab)); }

void OrvelFrame::OnCursorTabClick(wxCommandEvent&) {
    PickColour(m_cursorTab, TabCaption(m_cursorTab));
    // Even a cancelled dialog gives every cursor the Cursor tab's colour.
    const wxColour colour = m_cursorTab->GetBackgroundColour();
    PaintTabCaption(m_cursorXStrip, colour, wxEmptyString);
    PaintTabCaption(m_cursorX2Strip, colour, wxEmptyString);
    PaintTabCaption(m_cursorYStrip, colour, wxEmptyString);
    PaintTabCaption(m_cursorY2Strip, colour, wxEmptyString);
}

void OrvelFrame::OnCursorXStripClick(wxCommandEvent&) { PickPairColour(*this, m_cursorXStrip, m_cursorX2Strip); }
void OrvelFrame::OnCursorX2StripClick(wxCommandEvent&) { PickPairColour(*this, m_cursorX2Strip, m_cursorXStrip); }
void OrvelFrame::OnCursorYStripClick(wxCommandEvent&) { PickPairColour(*this, m_cursorYStrip, m_cursorY2Strip); }
void OrvelFrame::OnCursorY2StripClick(wxCommandEvent&) { PickPairColour(*this, m_cursorY2Strip, m_cursorYStrip); }

void OrvelFrame::OnDefaultColoursClick(wxCommandEvent&) {
    wxMessageDialog question(nullptr, _("Set all colours to default value"), _("Colour settings"),
                             wxYES_NO | wxCANCEL);
    if (ShowModalDialog(question) != wxID_YES) return;
    const qv::DisplayColours d = qv::DefaultDisplayColours();
    using qv::DisplayColour;
    PaintTabCaption(m_ch1Tab, qv::ToWxColour(d[DisplayColour::Ch1]), TabCaption(m_ch1Tab));
    PaintTabCaption(m_ch1FftStrip, qv::ToWxColour(d[DisplayColour::Ch1Spectrum]), wxEmptyString);
    PaintTabCaption(m_ch2Tab, qv::ToWxColour(d[DisplayColour::Ch2]), TabCaption(m_ch2Tab));
    PaintTabCaption(m_ch2FftStrip, qv::ToWxColour(d[DisplayColour::Ch2Spectrum]), wxEmptyString);
    PaintTabCaption(m_mathTab, qv::ToWxColour(d[DisplayColour::Math]), TabCaption(m_mathTab));
    PaintTabCaption(m_triggerTab, qv::ToWxColour(d[DisplayColour::Trigger]), TabCaption(m_triggerTab));
    PaintTabCaption(m_cursorTab, qv::ToWxColour(d[DisplayColour::Cursor]), TabCaption(m_cursorTab));
    PaintTabCaption(m_cursorXStrip, qv::ToWxColour(d[DisplayColour::X1]), wxEmptyString);
    PaintTabCaption(m_cursorX2Strip, qv::ToWxColour(d[DisplayColour::X2]), wxEmptyString);
    PaintTabCaption(m_cursorYStrip, qv::ToWxColour(d[DisplayColour::Y1]), wxEmptyString);
    PaintTabCaption(m_cursorY2Strip, qv::ToWxColour(d[DisplayColour::Y2]), wxEmptyString);
}
