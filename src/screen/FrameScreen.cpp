// Placeholder members for the screen rendering and mouse; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"

void OrvelFrame::OnScreenLeftDown(wxMouseEvent&) {}
void OrvelFrame::OnScreenLeftUp(wxMouseEvent&) {}
void OrvelFrame::OnScreenMotion(wxMouseEvent&) {}
void OrvelFrame::OnScreenEnter(wxMouseEvent&) {}
void OrvelFrame::OnScreenLeave(wxMouseEvent&) {}
void OrvelFrame::RenderScreen() {}
void OrvelFrame::DrawGraticule(bool) {}
void OrvelFrame::UpdateTimeBaseValue() {}
double OrvelFrame::GetVoltsPerDiv(int) { return 0.0; }
