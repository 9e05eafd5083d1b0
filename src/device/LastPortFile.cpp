#include "device/LastPortFile.h"

#include <cstdio>

#include "platform/LittleEndian.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"

namespace qv {

std::vector<unsigned char> EncodeLastPortFile(int portNumber, const std::vector<int>& listNumbers) {
    // Sized once and written in place: appending 4 bytes at a time made
    // mingw-w64's GCC warn of an overflow that cannot happen.
    std::vector<unsigned char> out(4 * (1 + listNumbers.size()));
    PutInt32LE(out.data(), portNumber);
    for (std::size_t i = 0; i < listNumbers.size(); ++i) PutInt32LE(out.data() + 4 * (i + 1), listNumbers[i]);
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
    RemoveStaleReplacements(path);  // what killed writes of it left beside it
    // A named pipe or a directory in its place counts as no file.
    std::FILE* f = OpenRegularFileStream(path);
    if (!f) return false;
    unsigned char head[4];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return DecodeLastPortFile(head, got, portNumber);
}

}  // namespace qv
