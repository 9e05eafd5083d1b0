#pragma once
// The instrument's end of a pseudo-terminal: the master side, whose
// terminal side the program opens as its serial port, and an optional
// symbolic link to the terminal side.
//
// The program may close the port and open it again. Two things about a
// pseudo-terminal make that delicate, and both are handled here by holding
// the terminal side open ourselves for the whole run:
//   - bytes written while the program had it closed, or not yet read when it
//     closed, would wait in the terminal's input queue and greet the next
//     open; they are flushed through our own descriptor at each close;
//   - the exclusive-use flag (TIOCEXCL) that a program sets outlives its
//     close while the master is open, and would refuse the program's next
//     open (for users other than root); it is cleared at each close.
// With our own descriptor open the master never reports a hang-up, so the
// program's opens and closes are followed with inotify on the terminal's
// device node. Without inotify the line falls back to watching the
// master's hang-up, which cannot clear the exclusive flag.
#include <string>

namespace qv::sim {

enum class LineChange { None, Opened, Closed };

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
    // Create, under the terminal name `path` (a device unplugged and plugged
    // in again): pseudo-terminals are numbered lowest free first, so others
    // are taken and let go until that number comes up, for up to timeout
    // seconds.
    bool CreateAs(const std::string& path, double timeout, std::string& error);
    // Makes `path` a symbolic link to the terminal side; an existing link
    // there is replaced, anything else there is an error.
    bool MakeLink(const std::string& path, std::string& error);
    const std::string& TerminalPath() const { return m_path; }
    int Master() const { return m_master; }
    // Readable when the program may have opened or closed the terminal;
    // -1 in the fall-back mode, where Update must be called now and then.
    int WatchFd() const { return m_watch; }
    // Brings the program's open state up to date.
    LineChange Update();
    bool ProgramHasItOpen() const { return m_open; }
    // After the program's close: drops what it did not read and clears the
    // exclusive-use flag it may have set.
    void ResetAfterClose();
    // Closes the master (the terminal side disappears) and removes the link.
    void Close();
    // Close, but the terminal's number stays ours until CreateAs asks for it
    // again: a number is freed only when the last descriptor of either side
    // goes, so a descriptor of the terminal side is kept. The program's own
    // descriptor is hung up and the device node is gone all the same, and no
    // other pseudo-terminal opened meanwhile (another simulator's) can get
    // the number the program will look for again.
    void Unplug();

private:
    bool HungUp() const;

    int m_master = -1;
    int m_ownTerminal = -1;  // our descriptor of the terminal side
    int m_watch = -1;        // inotify on the terminal's device node
    int m_numberHold = -1;   // unplugged: keeps the terminal's number taken
    int m_opens = 0;         // the program's open descriptions, from inotify
    bool m_open = false;
    std::string m_path;
    std::string m_link;
};

}  // namespace qv::sim
