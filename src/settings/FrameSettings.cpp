// Placeholder members for the settings file, colours, snapshots; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"

void OrvelFrame::OnSaveSettingsClick(wxCommandEvent&) {}
void OrvelFrame::OnCh1TabClick(wxCommandEvent&) {}
void OrvelFrame::OnCh1FftStripClick(wxCommandEvent&) {}
void OrvelFrame::OnCh2TabClick(wxCommandEvent&) {}
void OrvelFrame::OnCh2FftStripClick(wxCommandEvent&) {}
void OrvelFrame::OnMathTabClick(wxCommandEvent&) {}
void OrvelFrame::OnTriggerTabClick(wxCommandEvent&) {}
void OrvelFrame::OnCursorTabClick(wxCommandEvent&) {}
void OrvelFrame::OnCursorXStripClick(wxCommandEvent&) {}
void OrvelFrame::OnCursorX2StripClick(wxCommandEvent&) {}
void OrvelFrame::OnCursorYStripClick(wxCommandEvent&) {}
void OrvelFrame::OnCursorY2StripClick(wxCommandEvent&) {}
void OrvelFrame::OnDefaultColoursClick(wxCommandEvent&) {}
void OrvelFrame::OnSnapshotClick(wxCommandEvent&) {}
bool OrvelFrame::LoadSettings() { return false; }
void OrvelFrame::SaveSettings() {}
void OrvelFrame::RefreshSettingsFile() {}
void OrvelFrame::PickColour(wxBitmapButton*, const wxString&) {}
