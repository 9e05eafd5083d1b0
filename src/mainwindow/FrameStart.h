#pragma once
// How the main window starts, as the command line asks: where its files are,
// which port it tries first, and whether it remembers that port and starts
// capturing on its own. The defaults are the program's plain behaviour in
// the working folder.
#include <functional>
#include <memory>
#include <string>

#include "device/SerialPorts.h"
#include "platform/FileFolders.h"

struct FrameStart {
    qv::FileFolders folders;    // empty folders: the working folder
    std::string port;           // a port named on the command line; empty: the remembered one
    bool rememberPort = true;   // write the last-port file when an instrument answers
    bool startCapture = false;  // press Start once an instrument has identified itself
    std::string openLog;        // a log to open in playback once the window shows; empty: none
    // The serial ports the window offers (--demo's built-in instrument
    // beside the system's); empty: the system's.
    std::function<std::unique_ptr<qv::SerialPorts>()> makePorts;
};
