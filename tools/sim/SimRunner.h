#pragma once
// The simulator's main loop: the instrument behind a paced pseudo-terminal.
#include <cstdio>

#include "SimOptions.h"

namespace qv::sim {

// Runs until a signal, a cut, or the program staying away longer than the
// linger time. Prints the terminal path as the first line of `out`.
// Returns the exit status (0, or 2 when the terminal cannot be set up).
int RunSimulator(const SimOptions& options, std::FILE* out);

}  // namespace qv::sim
