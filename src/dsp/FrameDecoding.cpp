// Placeholder members for the block decoding; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"

void OrvelFrame::DecodeBlock() {}
void OrvelFrame::DecodeRollBlock(int) {}
