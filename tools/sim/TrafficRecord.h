#pragma once
// The traffic record: every byte the simulator received and sent, with the
// time, plus the commands it understood and what it did, one line each:
//
//   <seconds> rx <hex>      bytes read from the program
//   <seconds> tx <hex>      bytes written to the program, exactly as sent
//   <seconds> cmd <text>    a command ("SIN" followed by its byte in hex)
//   <seconds> note <text>   what the instrument did ("capture triggered", ...)
//   <seconds> line <text>   "start <path>", "clock <seconds>", "closed",
//                           "opened", "cut", "exit"
//
// Seconds count from the simulator's start, with microseconds; "clock"
// gives that start on the machine's monotonic clock. Hex is
// upper-case, two digits per byte, no spaces.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qv::sim {

class TrafficRecord {
public:
    TrafficRecord() = default;
    ~TrafficRecord();
    TrafficRecord(const TrafficRecord&) = delete;
    TrafficRecord& operator=(const TrafficRecord&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return m_file != nullptr; }
    void Bytes(double t, const char* tag, const std::uint8_t* data, std::size_t n);
    void Text(double t, const char* tag, const std::string& text);
    void Close();

private:
    std::FILE* m_file = nullptr;
};

struct RecordEntry {
    double time = 0.0;
    std::string tag;
    std::string text;                // for cmd, note and line entries
    std::vector<std::uint8_t> bytes; // for rx and tx entries
};

// Reads a record file; lines that do not parse are skipped.
std::vector<RecordEntry> ReadTrafficRecord(const std::string& path);
// All bytes of one direction ("rx" or "tx"), in order.
std::vector<std::uint8_t> RecordedBytes(const std::vector<RecordEntry>& entries,
                                        const std::string& tag);

}  // namespace qv::sim
