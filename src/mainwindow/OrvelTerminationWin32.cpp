/*
 * Takes the handler and drops it, so nothing is registered.
 */
#include "mainwindow/TerminationRequests.h"

void OnTerminationRequests(void (*)(int)) {}
