#pragma once
// Shows the help file with the desktop's viewer for it.
#include <string>

namespace qv {

class HelpViewer {
public:
    explicit HelpViewer(std::string file) : m_file(std::move(file)) {}
    const std::string& File() const { return m_file; }

private:
    std::string m_file;
};

}  // namespace qv
