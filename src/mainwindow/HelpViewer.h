#pragma once
// The program's manual, shown by the platform's help viewer. Each platform
// gives MakeHelpViewer once (OrvelHelpViewerGtk.cpp: the toolkit's HTML
// help viewer; OrvelHelpViewerWin32.cpp: "Quarvix.chm" or the manual in
// the browser); the frame only asks for the contents page.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxWindow;

namespace qv {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Shows the manual's contents page and returns without waiting for the
    // reader. When no manual is found, or it cannot be shown, says so in a
    // message box and returns false: a press of Help is never silent.
    virtual bool DisplayContents() = 0;
};

// The platform's viewer for the manual looked for in `folders`, in order
// (panel/ManualLocation.h gives the program's list). Its windows belong to
// `parent` and go with it; `tell` shows the user a message (the frame's
// dialog seam).
std::unique_ptr<HelpViewer> MakeHelpViewer(wxWindow* parent, std::vector<std::string> folders,
                                           std::function<void(const std::string&)> tell);

}  // namespace qv
