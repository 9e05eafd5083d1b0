#pragma once
// A main window built in an empty working folder (no settings file, no
// instrument), as a user starting the program for the first time sees it.
#include <gtest/gtest.h>

#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace qvtest {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { frame = CreateFrame(); }
    void TearDown() override { CloseFrame(frame); }

    TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

}  // namespace qvtest
