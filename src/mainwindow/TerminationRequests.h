#pragma once
// How the system asks a program to end other than through its window, one
// source per platform (OrvelTerminationPosix.cpp, OrvelTerminationWin32.cpp).
// On POSIX: SIGTERM, SIGINT, SIGHUP and SIGQUIT, handled on the GUI thread;
// SIGPIPE is ignored. Windows asks a
// windowed program with WM_CLOSE (task manager, taskkill) or at the end of
// the session, which the toolkit already turns into the window's close, so
// nothing is registered there.

// Call once from OnInit; handler runs on the GUI thread with the signal.
void OnTerminationRequests(void (*handler)(int));
