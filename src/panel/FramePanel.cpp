// Placeholder members for the front-panel handlers; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"

void OrvelFrame::OnStartClick(wxCommandEvent&) {}
void OrvelFrame::OnTriggerModeClick(wxCommandEvent&) {}
void OrvelFrame::OnDisplayTimer(wxTimerEvent&) {}
// Leaves m_timeoutTicks untouched, whereas the body in FrameRunControl.cpp takes one off per tick.
void OrvelFrame::OnCountdownTimer(wxTimerEvent&) {}
void OrvelFrame::OnCountdownButtonClick(wxCommandEvent&) {}
void OrvelFrame::OnCh1OnToggle(wxCommandEvent&) {}
void OrvelFrame::OnCh2OnToggle(wxCommandEvent&) {}
void OrvelFrame::OnCh1CouplingToggle(wxCommandEvent&) {}
void OrvelFrame::OnCh2CouplingToggle(wxCommandEvent&) {}
void OrvelFrame::OnVoltsSelect(wxCommandEvent&) {}
// Does not stop a running recording, which the body in FrameChannelControls.cpp does before
// marking the change.
void OrvelFrame::OnTimeBaseSelect(wxCommandEvent&) {}
void OrvelFrame::OnMathOnToggle(wxCommandEvent&) {}
void OrvelFrame::OnMathFunctionClick(wxCommandEvent&) {}
void OrvelFrame::OnTriggerEdgeToggle(wxCommandEvent&) {}
void OrvelFrame::OnTriggerSourceClick(wxCommandEvent&) {}
void OrvelFrame::OnCursorXToggle(wxCommandEvent&) {}
void OrvelFrame::OnCursorYToggle(wxCommandEvent&) {}
void OrvelFrame::OnCursorChannelClick(wxCommandEvent&) {}
void OrvelFrame::OnDrawModeClick(wxCommandEvent&) {}
void OrvelFrame::OnCalOutputToggle(wxCommandEvent&) {}
void OrvelFrame::OnCalFrequencyClick(wxCommandEvent&) {}
void OrvelFrame::OnZeroCalClick(wxCommandEvent&) {}
void OrvelFrame::OnAboutClick(wxCommandEvent&) {}
void OrvelFrame::OnAnalyserButtonClick(wxCommandEvent&) {}
void OrvelFrame::OnHelpClick(wxCommandEvent&) {}
