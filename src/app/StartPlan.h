#pragma once
// From the command line to the window's start: the folders of its files
// (created here, on the program's first run), the port to try first.
#include <string>

#include "app/CommandLine.h"
#include "device/DemoLink.h"
#include "mainwindow/FrameStart.h"
#include "platform/Platform.h"

namespace qv {

// False, with a sentence for the user, when the command line cannot be
// followed (a port text that names no port, a folder that cannot be made).
// With --demo, demo is the demo's instrument (the simulator program, or
// the built-in one the window's ports then offer); the caller keeps it for
// as long as the program runs.
bool PlanStart(const CommandLine& line, FrameStart& start, DemoLink& demo, std::string& problem);

}  // namespace qv
