#include "device/LastPortFile.h"

#include <cstdio>

#include "settings/LittleEndian.h"
#include "settings/RegularFile.h"
#include "settings/ReplaceFile.h"

namespace qv {

namespace {

void PutInt32(std::vector<unsigned char>& out, int value) {
    std::uint8_t bytes[4];
    PutInt32LE(bytes, value);
    out.insert(out.end(), bytes, bytes + sizeof bytes);
}

}  // namespace

std::vector<unsigned char> EncodeLastPortFile(int portNumber, const std::vector<int>& listNumbers) {
    std::vector<unsigned char> out;
    out.reserve(4 * (1 + listNumbers.size()));
    PutInt32(out, portNumber);
    for (int n : listNumbers) PutInt32(out, n);
    return out;
}

bool DecodeLastPortFile(const unsigned char* data, std::size_t size, int& portNumber) {
    if (size < 4) return false;
    portNumber = GetInt32LE(data);
    return true;
}

bool WriteLastPortFile(const std::string& path, int portNumber, const std::vector<int>& listNumbers) {
    const std::vector<unsigned char> bytes = EncodeLastPortFile(portNumber, listNumbers);
    // Replaced whole, as the settings file is: a symbolic link in its place
    // is replaced, not written through, and a crash leaves the old number.
    return ReplaceFileContent(path, bytes.data(), bytes.size());
}

bool ReadLastPortFile(const std::string& path, int& portNumber) {
    // A named pipe or a directory in its place counts as no file.
    std::FILE* f = OpenRegularFileStream(path);
    if (!f) return false;
    unsigned char head[4];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return DecodeLastPortFile(head, got, portNumber);
}

}  // namespace qv
