// The last-port file fed any bytes: only its first integer is read, and a
// file cut short counts as missing.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "device/LastPortFile.h"

// Runs once before the first input and writes seeds only when a folder is named; the two-byte seed
// starts the fuzzer on the too-short side of the four-byte limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    qvfuzz::WriteSeed(dir, "pts", qv::EncodeLastPortFile(4003, {1, 2, 1000, 4003}));
    qvfuzz::WriteSeed(dir, "com1-only", qv::EncodeLastPortFile(1, {}));
    qvfuzz::WriteSeed(dir, "negative", qv::EncodeLastPortFile(-1, {-1}));
    qvfuzz::WriteSeed(dir, "short", qvfuzz::Bytes{0x03, 0x00});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qvfuzz::ScratchCleanup cleanup;
    int decoded = 12345;
    const bool ok = qv::DecodeLastPortFile(data, size, decoded);
    // Four bytes are enough, and extra bytes after them must not cause a refusal.
    QVFUZZ_CHECK(ok == (size >= 4));
    if (ok) {
        // Built low byte first, whatever the host's byte order: A3 0F 00 00 gives 4003, FF FF FF
        // FF gives -1. Widening to unsigned first keeps the shift by 24 out of the sign bit of an
        // int.
        const std::int32_t expected = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
        QVFUZZ_CHECK(decoded == expected);
    }
    // The path reader must agree with the in-memory decoder on the same bytes; the values are
    // compared only on success.
    int fromFile = 12345;
    const bool fileOk = qv::ReadLastPortFile(qvfuzz::WriteScratch(data, size), fromFile);
    QVFUZZ_CHECK(fileOk == ok);
    if (ok) QVFUZZ_CHECK(fromFile == decoded);
    return 0;
}
