#pragma once
// This process's memory as Linux reports it, for the tests and benchmarks
// that bound it: a field of /proc/self/status in KiB ("VmRSS:" resident now,
// "VmHWM:" its peak), and the reset of that peak.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace qvtest {

// The field's value in KiB, -1 when the file or the field is missing.
inline long ProcStatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

// Sets the peak back to what is resident now (Linux 4.0 and later); false
// where the kernel does not offer it.
inline bool ResetPeakResident() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    return static_cast<bool>(out);
}

}  // namespace qvtest
