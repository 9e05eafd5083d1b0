#include "device/Identification.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "device/Protocol.h"
#include "platform/FileFolders.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace qv {

namespace {

// The answer's first keep bytes, up to its line end: an answer shorter than
// its field brings its "\r\n" along, which would end up in the window title
// and the calibration file's name. Control bytes the line let through
// (noise, a stray NUL) go too.
std::string Exchange(ByteLine& line, const char* command, std::size_t keep) {
    char reply[kReplyBufferSize];
    DiscardStaleInput(line);
    SendText(line, command);
    ReadReply(line, reply);
    const std::string raw(reply, std::min(keep, std::strlen(reply)));
    std::string text;
    for (const char c : raw.substr(0, raw.find_first_of("\r\n"))) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) text += c;
    }
    return text;
}

// One "%d" conversion: optional white space, an optional sign, digits.
bool ReadInteger(std::FILE* f, int& value) {
    int c = std::fgetc(f);
    while (c != EOF && std::isspace(c)) c = std::fgetc(f);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::fgetc(f);
    }
    if (c == EOF || !std::isdigit(c)) return false;
    long magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so magnitude never passes 9999 and a long run of digits cannot
        // overflow: "1000" is refused at its fourth digit.
        if (magnitude > kMaxZeroOffset) return false;
        c = std::fgetc(f);
    }
    if (c != EOF) std::ungetc(c, f);
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

Identification IdentifyOverLine(ByteLine& line) {
    Identification id;
    const std::string first = Exchange(line, kWhoCommand, kReplyBufferSize);
    id.answered = first.find(kProductMark) != std::string::npos;
    if (id.answered) {
        id.idText = Exchange(line, kWhoCommand, kIdTextLength);
        id.firmwareVersion = VersionCodeFromId(id.idText.c_str());
        id.serialText = Exchange(line, kSerialCommand, kSerialTextLength);
        id.btAddressText = Exchange(line, kBtAddressCommand, kBtAddressTextLength);
    }
    id.lineLost = line.Lost();
    return id;
}

bool BuildCalFileName(const std::string& serialText, const std::string& btAddressText, std::string& name) {
    name = serialText + "-" + btAddressText + ".cal";
    if (!IsPortableFileName(name)) {
        name.clear();
        return false;
    }
    return true;
}

bool ReadCalibrationFile(const std::string& path, int (&ch1Offsets)[6], int (&ch2Offsets)[6]) {
    if (path.empty()) return false;
    RemoveStaleReplacements(path);  // what killed writes of it left beside it
    // A named pipe or a directory in its place counts as no file.
    std::FILE* f = OpenRegularFileStream(path);
    if (!f) return false;
    int values[12];
    bool complete = true;
    for (int& value : values) {
        if (!ReadInteger(f, value)) {
            complete = false;
            break;
        }
    }
    if (complete) {
        int c = std::fgetc(f);
        while (c != EOF && std::isspace(c)) c = std::fgetc(f);
        complete = c == EOF && !std::ferror(f);
    }
    std::fclose(f);
    if (!complete) return false;
    std::copy(values, values + 6, ch1Offsets);
    std::copy(values + 6, values + 12, ch2Offsets);
    return true;
}

std::string WindowTitle(const std::string& serialText, const std::string& btAddressText) {
    return std::string(kProductTitle) + " (" + serialText + "-" + btAddressText + ")";
}

}  // namespace qv
