#pragma once
// From the command line to the window's start: the folders of its files
// (created here, on the program's first run), the port to try first.
#include <string>

#include "app/CommandLine.h"
#include "mainwindow/FrameStart.h"
#include "platform/Platform.h"

namespace qv {

// False, with a sentence for the user, when the command line cannot be
// followed (a port text that names no port, a folder that cannot be made).
// With --demo, demo is the running simulator; the caller keeps it for as
// long as the program runs. A demo whose simulator cannot be started leaves
// demo empty and start.demoNotice saying so: the program runs without it.
bool PlanStart(const CommandLine& line, FrameStart& start, std::unique_ptr<DemoInstrument>& demo,
               std::string& problem);

}  // namespace qv
