#pragma once
// Shows the help file with the desktop's viewer for it.
#include <string>

namespace qv {

class HelpViewer {
public:
    explicit HelpViewer(std::string file) : m_file(std::move(file)) {}
    const std::string& File() const { return m_file; }

    // Opens the help file, looked up in the working folder, with the
    // desktop's default viewer for its kind, and returns without waiting for
    // the viewer. A missing file or viewer is not reported; the result only
    // says whether a viewer was started. (panel/FrameHelpViewer.cpp)
    bool DisplayContents() const;

private:
    std::string m_file;
};

}  // namespace qv
