#pragma once
// How the main window starts, as the command line asks: where its files are,
// which port it tries first, and whether it remembers that port and starts
// capturing on its own. The defaults are the program's plain behaviour in
// the working folder.
#include <string>

#include "platform/FileFolders.h"

struct FrameStart {
    qv::FileFolders folders;    // empty folders: the working folder
    std::string port;           // a port named on the command line; empty: the remembered one
    bool rememberPort = true;   // write the last-port file when an instrument answers
    bool startCapture = false;  // press Start once an instrument has identified itself
    std::string openLog;        // a log to open in playback once the window shows; empty: none
    // Why --demo could not start its simulator, told in the window once it
    // is up; empty: nothing to tell.
    std::string demoNotice;
};
