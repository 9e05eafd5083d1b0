#pragma once
// Helpers of the recording tests against the instrument simulator: its
// traffic record read back in order (what it was told, what it sent), the
// two kinds of log body cut out of it, and a machine kept busy with other
// work.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

// One line of the simulator's traffic record.
struct LineEntry {
    std::string tag;                  // "rx", "tx", "cmd", "note", "line"
    std::string text;                 // cmd, note and line entries
    std::vector<unsigned char> bytes;  // rx and tx entries
};

inline std::vector<LineEntry> ReadLineEntries(const std::string& path) {
    std::vector<LineEntry> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string time;
        LineEntry e;
        if (!(fields >> time >> e.tag)) continue;
        std::string rest;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (e.tag == "rx" || e.tag == "tx") {
            // The simulator may be writing the last line: only whole bytes.
            for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
                e.bytes.push_back(static_cast<unsigned char>(std::stoi(rest.substr(i, 2), nullptr, 16)));
        } else {
            e.text = rest;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

inline bool IsCommand(const LineEntry& e, const std::string& prefix) {
    return e.tag == "cmd" && e.text.compare(0, prefix.size(), prefix) == 0;
}

inline bool IsNote(const LineEntry& e, const std::string& text) { return e.tag == "note" && e.text == text; }

inline int CountCommands(const std::vector<LineEntry>& entries, const std::string& prefix) {
    int n = 0;
    for (const LineEntry& e : entries) n += IsCommand(e, prefix) ? 1 : 0;
    return n;
}

// What a stream sent: every byte from "stream started" on, through the end
// of the stream and its tail still on the line after "#SP", up to the first
// command heard after the stream stopped (or the end of the record).
struct Streamed {
    std::vector<unsigned char> bytes;
    int starts = 0;
    bool stopped = false;
};

// Each stream of the record on its own, in order (starts is 1 for each).
inline std::vector<Streamed> EachStream(const std::vector<LineEntry>& entries) {
    std::vector<Streamed> streams;
    bool inStream = false;
    for (const LineEntry& e : entries) {
        if (IsNote(e, "stream started")) {
            streams.emplace_back();
            streams.back().starts = 1;
            inStream = true;
        } else if (IsNote(e, "stream stopped") && inStream) {
            streams.back().stopped = true;
        } else if (e.tag == "cmd" && inStream && streams.back().stopped) {
            inStream = false;
        } else if (e.tag == "tx" && inStream) {
            streams.back().bytes.insert(streams.back().bytes.end(), e.bytes.begin(), e.bytes.end());
        }
    }
    return streams;
}

// Every stream of the record together.
inline Streamed StreamedBytes(const std::vector<LineEntry>& entries) {
    Streamed all;
    for (const Streamed& s : EachStream(entries)) {
        all.bytes.insert(all.bytes.end(), s.bytes.begin(), s.bytes.end());
        all.starts += s.starts;
        all.stopped = all.stopped || s.stopped;
    }
    return all;
}

// One answer to "SCN" as the simulator sent it.
struct ScanAnswer {
    std::vector<unsigned char> pairs;  // the measured pairs: no length field, no filler pair
    bool whole = false;                // the bytes sent match the length field
    bool afterSettings = false;        // a settings frame came since the previous "SCN"
};

inline std::vector<ScanAnswer> ScanAnswers(const std::vector<LineEntry>& entries) {
    std::vector<ScanAnswer> answers;
    std::vector<std::vector<unsigned char>> raw;
    std::vector<bool> afterSettings;
    bool collecting = false;
    bool settingsSeen = false;
    for (const LineEntry& e : entries) {
        if (e.tag == "cmd") {
            collecting = IsCommand(e, "SCN");
            if (IsCommand(e, "SET")) settingsSeen = true;
            if (collecting) {
                raw.emplace_back();
                afterSettings.push_back(settingsSeen);
                settingsSeen = false;
            }
        } else if (e.tag == "tx" && collecting) {
            raw.back().insert(raw.back().end(), e.bytes.begin(), e.bytes.end());
        }
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        ScanAnswer a;
        a.afterSettings = afterSettings[i];
        const std::vector<unsigned char>& b = raw[i];
        if (b.size() >= 2) {
            const std::size_t length = (static_cast<std::size_t>(b[0]) << 8) | b[1];
            a.whole = b.size() == length + 2 && length >= 2 && length % 2 == 0;
            if (a.whole) a.pairs.assign(b.begin() + 2, b.begin() + 2 + static_cast<std::ptrdiff_t>(length - 2));
        }
        answers.push_back(std::move(a));
    }
    return answers;
}

// Child processes that keep every core busy for as long as the object
// exists, so the program's threads and the simulator compete for the CPU.
class CpuLoad {
public:
    explicit CpuLoad(unsigned processes) {
        for (unsigned i = 0; i < processes; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned x = 1;
                for (;;) x = x * 1103515245u + 12345u;
            }
            if (pid > 0) m_pids.push_back(pid);
        }
    }
    ~CpuLoad() {
        for (pid_t pid : m_pids) kill(pid, SIGKILL);
        for (pid_t pid : m_pids) waitpid(pid, nullptr, 0);
    }
    std::size_t Count() const { return m_pids.size(); }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::vector<pid_t> m_pids;
};

// One busy process per core: every thread of the program and the simulator
// then waits for a core now and then. Not more, as other tests may be
// running beside this one.
inline unsigned BusyProcessesForEveryCore() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 2 : n;
}

}  // namespace qvtest
