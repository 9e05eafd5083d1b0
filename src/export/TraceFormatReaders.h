#pragma once
// The trace reader's formats, one file each (CsvTraceReader.cpp,
// NpyTraceReader.cpp, SigrokTraceReader.cpp): each reads a whole file's
// bytes into a fresh TraceFile. Only TraceFileReader.cpp calls them; it
// tells the format by the first bytes. Toolkit-free.
#include <cstddef>
#include <string>

#include "export/TraceFileReader.h"

namespace qv {

TraceReadResult ReadCsvTrace(const char* data, std::size_t size, TraceFile& trace);
TraceReadResult ReadNpyTrace(const char* data, std::size_t size, TraceFile& trace);
#ifdef QV_HAVE_LIBZIP
TraceReadResult ReadSigrokTrace(const char* data, std::size_t size, TraceFile& trace);
#endif

inline TraceReadResult TraceInvalid(std::string why) { return {TraceReadStatus::Invalid, std::move(why)}; }
inline TraceReadResult TraceTooLarge() {
    return {TraceReadStatus::TooLarge, "holds more samples than can be loaded"};
}

}  // namespace qv
