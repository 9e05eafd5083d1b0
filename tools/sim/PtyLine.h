#pragma once
// The instrument's end of a pseudo-terminal: the master side, whose slave
// side the program opens as its serial port, and an optional symbolic link
// to the slave.
//
// How the master sees the program: while no one holds the slave open, poll
// reports POLLHUP on the master, reads fail with EIO, and bytes written are
// kept in the slave's input queue for whoever opens it next. The simulator
// therefore watches for POLLHUP to clear (an open), and on a close throws
// away what it had written but the program never read.
#include <string>

namespace qv::sim {

class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Opens a new pseudo-terminal and puts its terminal side in raw mode at
    // 115200 baud, so that a program that opens it without setting it up
    // still gets the bytes unchanged and nothing is echoed.
    bool Create(std::string& error);
    // Makes `path` a symbolic link to the terminal side; an existing link
    // there is replaced, anything else there is an error.
    bool MakeLink(const std::string& path, std::string& error);
    const std::string& TerminalPath() const { return m_path; }
    int Master() const { return m_master; }
    // True while no one holds the terminal side open.
    bool HungUp() const;
    // Drops bytes written to the terminal side that no one has read.
    void DropUnread();
    // Closes the master (the terminal side disappears) and removes the link.
    void Close();

private:
    int m_master = -1;
    std::string m_path;
    std::string m_link;
};

}  // namespace qv::sim
