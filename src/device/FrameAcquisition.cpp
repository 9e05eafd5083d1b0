// Placeholder members for the acquisition cycle; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

void OrvelFrame::RunAcquisitionCycle() {}
void OrvelFrame::AcquisitionCycle() {}
void OrvelFrame::ReadStreamSlice() {}
