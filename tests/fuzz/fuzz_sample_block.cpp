// Sample blocks and front-panel states fed any bytes: the squeeze leaves a
// channel alone or pulls every byte of a flat one toward its mean, the block decoder gives a peak bin of
// 1..255 and finite magnitudes at every time base (stretches included, with
// zero offsets as wild as a corrupt calibration file makes them), and the
// roll decoder stays inside the display and the buffer.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "dsp/Decoding.h"

namespace {

constexpr int kFirmware[] = {-1, 100, 101, 110, 120, 200, 201, 210};
constexpr std::size_t kHeader = 4 + 12 * 4;

qvfuzz::Bytes Seed(int ch1, int ch2, int timeBase, int firmware, std::size_t length, int wave) {
    qvfuzz::Bytes b = {static_cast<std::uint8_t>(ch1), static_cast<std::uint8_t>(ch2),
                       static_cast<std::uint8_t>(timeBase), static_cast<std::uint8_t>(firmware)};
    b.resize(kHeader, 0);
    b.push_back(static_cast<std::uint8_t>(length >> 8));
    b.push_back(static_cast<std::uint8_t>(length & 0xff));
    for (std::size_t i = 0; i < length; ++i)
        b.push_back(static_cast<std::uint8_t>(112 + (wave ? (static_cast<int>(i / 2) * wave) % 60 - 30 : 0)));
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    qvfuzz::WriteSeed(dir, "capture-250ns", Seed(1, 2, 0, 4, 1022, 7));
    qvfuzz::WriteSeed(dir, "flat-100mV", Seed(5, 5, 9, 3, 1022, 0));
    qvfuzz::WriteSeed(dir, "roll-250ms", Seed(6, 0, 18, 0, 400, 3));
    qvfuzz::WriteSeed(dir, "short", Seed(0, 0, 17, 2, 6, 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    qv::DecodeSettings settings;
    settings.channels[0].voltsIndex = data[0] % 8;  // 7 lies outside the choice
    settings.channels[1].voltsIndex = data[1] % 8;
    settings.timeBaseIndex = data[2] % 20;
    settings.firmwareVersion = kFirmware[data[3] % 8];
    settings.applyZeroOffsets = (data[3] & 0x80) == 0;
    for (int i = 0; i < 12; ++i) {
        std::int32_t v;
        std::memcpy(&v, data + 4 + 4 * i, sizeof v);
        settings.channels[i / 6].zeroOffsets[i % 6] = v;
    }

    std::vector<unsigned char> buffer(2050, 0);
    const std::size_t body = std::min<std::size_t>(size - kHeader, buffer.size());
    std::memcpy(buffer.data(), data + kHeader, body);
    const int length = body >= 2 ? (buffer[0] << 8 | buffer[1]) : 0;

    // Squeeze over a roll block's length (any parity) and over a capture's 1024.
    const std::size_t rollLength = std::min<std::size_t>(static_cast<std::size_t>(length), buffer.size());
    const std::vector<unsigned char> before = buffer;
    qv::SqueezeFlatSignal(buffer.data(), rollLength,
                          {settings.channels[0].voltsIndex, settings.channels[1].voltsIndex});
    const bool hasStats = rollLength > 10 && rollLength % 2 == 0;
    for (std::size_t ch = 0; ch < 2; ++ch) {
        long sum = 0, n = 0;
        int lo = 255, hi = 0;
        for (std::size_t i = 10 + ch; hasStats && i < rollLength; i += 2, ++n) {
            sum += before[i];
            lo = std::min<int>(lo, before[i]);
            hi = std::max<int>(hi, before[i]);
        }
        const int threshold = qv::SqueezeThreshold(settings.channels[ch].voltsIndex);
        const bool flat = hasStats && hi - lo < threshold;
        const int mean = n > 0 ? static_cast<int>(sum / n) : 0;
        for (std::size_t i = ch; i < rollLength; i += 2) {
            if (!flat) {
                QVFUZZ_CHECK(buffer[i] == before[i]);
            } else {
                // Between the byte and the mean, at most a third of the way back.
                QVFUZZ_CHECK(std::abs(buffer[i] - mean) <= std::abs(before[i] - mean));
                QVFUZZ_CHECK((buffer[i] - mean) * (before[i] - mean) >= 0);
            }
        }
    }

    const qv::ChannelConversion c1 = qv::MakeChannelConversion(settings.channels[0].voltsIndex, settings.firmwareVersion,
                                                               settings.channels[0].zeroOffsets.data(), true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(settings.channels[1].voltsIndex, settings.firmwareVersion,
                                                               settings.channels[1].zeroOffsets.data(), true);
    std::vector<int> ch1(1024, 0), ch2(1024, 0);
    const int limit = qv::RollLimit(settings.timeBaseIndex);
    const int start = static_cast<int>(data[2]) * 5;  // sometimes past the limit
    int pairs = -1;
    const int next = qv::DecodeRollBlock(buffer.data(), buffer.size(), length, {c1, c2}, limit, start,
                                         {ch1.data(), ch2.data()}, pairs);
    if (pairs > 0)
        QVFUZZ_CHECK(next >= 0 && next <= limit);
    else
        QVFUZZ_CHECK(next == (start < 1024 ? start : 0));  // nothing written, nothing moved
    QVFUZZ_CHECK(pairs >= 0 && 2 + 2 * pairs <= std::max(length, 2) + 1);

    qv::SqueezeFlatSignal(buffer.data(), qv::kBlockBytes,
                          {settings.channels[0].voltsIndex, settings.channels[1].voltsIndex});
    std::vector<int> w1(qv::kWorkLength), w2(qv::kWorkLength), scratch(qv::kWorkLength);
    qv::DecodedBlock out;
    qv::DecodeBlock(buffer.data(), settings, {{w1.data(), w2.data()}, scratch.data()}, out);
    QVFUZZ_CHECK(out.channels[0].peak >= 1 && out.channels[0].peak <= 255);
    QVFUZZ_CHECK(out.channels[1].peak >= 1 && out.channels[1].peak <= 255);
    for (int k = 1; k < 256; ++k) {
        QVFUZZ_CHECK(std::isfinite(out.channels[0].spectrum[k]) && out.channels[0].spectrum[k] >= 0.0f);
        QVFUZZ_CHECK(std::isfinite(out.channels[1].spectrum[k]) && out.channels[1].spectrum[k] >= 0.0f);
    }
    return 0;
}
