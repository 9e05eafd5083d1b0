/*
 * Writes timestamped events as lines of text and reads them back. Bytes and Text append one line
 * each to the file opened by Open, flush it, and do nothing while no file is open.
 * ReadTrafficRecord turns such lines into entries, and RecordedBytes joins the bytes of one tag in
 * file order.
 */
#include "TrafficRecord.h"

#include <fstream>
#include <sstream>

namespace qv::sim {

TrafficRecord::~TrafficRecord() { Close(); }

bool TrafficRecord::Open(const std::string& path) {
    // Releases a file still open from an earlier call; the "w" mode then empties whatever the new
    // path held.
    Close();
    m_file = std::fopen(path.c_str(), "w");
    return m_file != nullptr;
}

void TrafficRecord::Close() {
    if (m_file) std::fclose(m_file);
    // Clearing the pointer lets Close run twice, as when the destructor follows an explicit call.
    m_file = nullptr;
}

void TrafficRecord::Bytes(double t, const char* tag, const std::uint8_t* data, std::size_t n) {
    if (!m_file || n == 0) return;
    std::fprintf(m_file, "%.6f %s ", t, tag);
    for (std::size_t i = 0; i < n; ++i) std::fprintf(m_file, "%02X", data[i]);
    std::fputc('\n', m_file);
    // Tests read the record while the simulator runs.
    std::fflush(m_file);
}

void TrafficRecord::Text(double t, const char* tag, const std::string& text) {
    if (!m_file) return;
    std::fprintf(m_file, "%.6f %s ", t, tag);
    // Keep one entry per line whatever the text holds.
    for (unsigned char c : text) {
        // A newline in the text becomes the four characters \x0A. ReadTrafficRecord does not undo
        // this, so its entries hold the escaped form.
        if (c < 0x20 || c >= 0x7F) std::fprintf(m_file, "\\x%02X", c);
        else std::fputc(c, m_file);
    }
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::vector<RecordEntry> ReadTrafficRecord(const std::string& path) {
    std::vector<RecordEntry> out;
    // A file that cannot be opened yields no lines, so the caller gets an empty vector, the same
    // as for an empty record.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        RecordEntry e;
        if (!(ls >> e.time >> e.tag)) continue;
        std::string rest;
        std::getline(ls, rest);
        // Removes only the separator, so further leading spaces stay part of the text.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (e.tag == "rx" || e.tag == "tx") {
            if (rest.size() % 2) continue;
            bool ok = true;
            for (std::size_t i = 0; i < rest.size(); i += 2) {
                const int hi = HexDigit(rest[i]), lo = HexDigit(rest[i + 1]);
                // One bad digit drops the whole entry rather than keeping the bytes decoded before
                // it.
                if (hi < 0 || lo < 0) {
                    ok = false;
                    break;
                }
                e.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            }
            if (!ok) continue;
        } else {
            e.text = rest;
        }
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::uint8_t> RecordedBytes(const std::vector<RecordEntry>& entries,
                                        const std::string& tag) {
    std::vector<std::uint8_t> out;
    for (const auto& e : entries)
        if (e.tag == tag) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}

}  // namespace qv::sim
