#pragma once
#include <wx/app.h>

// The application object: creates and shows the one main window.
class OrvelApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(OrvelApp);
