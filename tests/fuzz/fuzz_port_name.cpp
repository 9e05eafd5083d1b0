// The port-name parser fed any text, as a user may type anything into the
// port box: a number only for a device name or "COM<n>", and a number's
// device name always parses back to it.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "device/PortNames.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    const int numbers[] = {1, 999, 1000, 2005, 3000, 4003, 4999};
    for (int n : numbers) qvfuzz::WriteSeed(dir, "path-" + std::to_string(n), qvfuzz::ToBytes(qv::DevicePathOfPort(n)));
    qvfuzz::WriteSeed(dir, "com", qvfuzz::ToBytes("COM4003"));
    qvfuzz::WriteSeed(dir, "com-lower", qvfuzz::ToBytes("com7"));
    qvfuzz::WriteSeed(dir, "windows-long", qvfuzz::ToBytes("\\\\.\\COM10"));
    qvfuzz::WriteSeed(dir, "empty", qvfuzz::Bytes{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int number = qv::PortNumberFromText(text);
    QVFUZZ_CHECK(number == qv::kInvalidPort || qv::IsValidPortNumber(number));
    if (number != qv::kInvalidPort) {
        const std::string path = qv::DevicePathOfPort(number);
        QVFUZZ_CHECK(!path.empty());
        QVFUZZ_CHECK(qv::PortNumberFromText(path) == number);
        QVFUZZ_CHECK(qv::PortNumberFromText("COM" + std::to_string(number)) == number);
    }
    // The first bytes read as a number: every number either has a device
    // that parses back to it or none at all.
    if (size >= 4) {
        const int n = static_cast<int>(static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                                       static_cast<std::uint32_t>(data[2]) << 16 |
                                       static_cast<std::uint32_t>(data[3]) << 24);
        const std::string path = qv::DevicePathOfPort(n);
        QVFUZZ_CHECK(path.empty() != qv::IsValidPortNumber(n));
        if (!path.empty()) QVFUZZ_CHECK(qv::PortNumberFromText(path) == n);
    }
    return 0;
}
