// Placeholder members for the log recording and playback; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"

void OrvelFrame::OnRecordToggle(wxCommandEvent&) {}
void OrvelFrame::OnOpenLogToggle(wxCommandEvent&) {}
bool OrvelFrame::SkipLogHeader() { return false; }
void OrvelFrame::LoadLogBody() {}
