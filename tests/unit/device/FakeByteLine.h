#pragma once
// A scripted byte line: each read takes the next scripted event, a byte, a
// quiet read (what a real port returns after 500 ms of silence) or a short
// gap of some milliseconds between bytes. A full read waits through a gap; a
// read with a shorter quiet limit than the gap ends on it, and a quiet ends
// any read. An empty script reads as silence. Commands written to it can be
// answered from a table, as an instrument would.
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "device/ByteLine.h"

namespace qv::test {

// A capture block as the instrument sends it: the length 1022, then 511
// pairs of a CH1 ramp and CH2 constant at the centre.
inline std::string RampCaptureBlock() {
    std::string b;
    b.push_back(static_cast<char>(0x03));
    b.push_back(static_cast<char>(0xFE));
    for (int i = 0; i < 511; ++i) {
        b.push_back(static_cast<char>(60 + (i % 100)));
        b.push_back(static_cast<char>(112));
    }
    return b;
}

class FakeByteLine : public ByteLine {
public:
    struct Event {
        bool quiet;
        unsigned char byte;
        int gapMs = 0;  // > 0: a silence this long, then the next event
    };

    void QueueBytes(const std::string& bytes) {
        for (char c : bytes) script.push_back({false, static_cast<unsigned char>(c)});
    }
    void QueueQuiet(int count = 1) {
        for (int i = 0; i < count; ++i) script.push_back({true, 0});
    }
    void QueueGap(int ms) { script.push_back({false, 0, ms}); }

    std::size_t Write(const unsigned char* data, std::size_t n) override {
        ++writeCalls;
        if (lost) return 0;
        for (std::size_t i = 0; i < n; ++i) {
            written.push_back(static_cast<char>(data[i]));
            pendingCommand.push_back(static_cast<char>(data[i]));
            if (data[i] == '\n') {
                ++commandsSeen;
                if (onCommand) onCommand(pendingCommand);
                const auto it = answers.find(pendingCommand);
                if (it != answers.end()) {
                    QueueBytes(it->second);
                    QueueQuiet();
                }
                pendingCommand.clear();
            }
        }
        return n;
    }

    bool ReadByte(unsigned char& byte) override {
        ++reads;
        while (!script.empty() && script.front().gapMs > 0) script.pop_front();
        if (script.empty() || script.front().quiet) {
            if (!script.empty()) script.pop_front();
            ++quietReads;
            if (onQuiet) onQuiet();
            return false;
        }
        byte = script.front().byte;
        script.pop_front();
        return true;
    }

    bool ReadByteWithin(unsigned char& byte, int quietMs) override {
        ++reads;
        while (!script.empty() && script.front().gapMs > 0 && script.front().gapMs < quietMs) script.pop_front();
        if (script.empty() || script.front().quiet || script.front().gapMs > 0) {
            if (!script.empty()) script.pop_front();
            ++shortQuietReads;
            return false;
        }
        byte = script.front().byte;
        script.pop_front();
        return true;
    }

    bool Lost() const override { return lost; }

    std::deque<Event> script;
    std::map<std::string, std::string> answers;  // command line -> reply
    std::function<void()> onQuiet;
    std::function<void(const std::string&)> onCommand;
    std::string written;
    std::string pendingCommand;
    int writeCalls = 0;
    int commandsSeen = 0;
    int reads = 0;
    int quietReads = 0;
    int shortQuietReads = 0;  // reads with a short limit that ended on quiet
    bool lost = false;
};

}  // namespace qv::test
