#pragma once
#include <wx/app.h>

#include "mainwindow/FrameStart.h"

// The application object: creates and shows the one main window.
class OrvelApp : public wxApp {
public:
    // How the window starts, as the command line asked (before OnInit).
    void SetStart(const FrameStart& start) { m_start = start; }
    bool OnInit() override;

private:
    FrameStart m_start;
};

wxDECLARE_APP(OrvelApp);
