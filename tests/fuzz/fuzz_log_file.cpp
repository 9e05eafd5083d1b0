// The log reader fed any file: the header checks, then the body load into the
// playback arrays. Logs come from anywhere, so a bad file is refused and a
// good one loads exactly its pairs, never more.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "model/TimeBases.h"
#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "recording/LogReader.h"
#include "settings/SettingsRecord.h"

namespace {

qvfuzz::Bytes RealLog(const qv::SettingsRecord& record, std::size_t bodyBytes) {
    qv::LogHeader header;
    header.settings = qv::EncodeSettingsRecord(record);
    for (std::size_t i = 0; i < qv::kLogZeroOffsetCount; ++i) {
        header.ch1ZeroOffsets[i] = static_cast<std::int32_t>(i) + 1;
        header.ch2ZeroOffsets[i] = -static_cast<std::int32_t>(i) - 1;
    }
    std::strcpy(header.calFileName, "QV20417-98D3-31-F5A2B4.cal");
    std::strcpy(header.idText, "Quarvix 2.01");
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
    qvfuzz::Bytes bytes(image.begin(), image.end());
    for (std::size_t i = 0; i < bodyBytes; ++i)
        bytes.push_back(qv::ScaleStreamByte(static_cast<std::uint8_t>(112 + (i % 40) - 20)));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    qv::SettingsRecord record;
    qvfuzz::WriteSeed(dir, "header-only", RealLog(record, 0));
    qvfuzz::WriteSeed(dir, "odd-body", RealLog(record, 1));
    record.timeBase = 14;
    qvfuzz::WriteSeed(dir, "stream-body", RealLog(record, 64));
    record.timeBase = 18;
    record.ch2Volts = 6;
    qvfuzz::WriteSeed(dir, "scan-gnd-body", RealLog(record, 30));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qvfuzz::ScratchCleanup cleanup;
    qv::LogReader log;
    QVFUZZ_CHECK(log.Open(qvfuzz::WriteScratch(data, size)));
    QVFUZZ_CHECK(log.Size() == size);
    qv::LogHeaderInfo info;
    if (!qv::ReadLogHeader(log, info)) return 0;
    QVFUZZ_CHECK(size >= qv::kLogMagicTextSize && std::memcmp(data, "Quarvix log", 11) == 0);
    QVFUZZ_CHECK(info.bodyOffset <= size);
    QVFUZZ_CHECK(info.pairCount == (size - info.bodyOffset) / 2);
    QVFUZZ_CHECK(std::memcmp(info.settings.data(), data + qv::kLogSettingsOffset, info.settings.size()) == 0);

    // The embedded record decodes (it has all its bytes) to showable settings,
    // and a log is valid only with a time base of the table, as stored.
    QVFUZZ_CHECK(qv::DecodeSettingsRecord(info.settings.data(), info.settings.size()).has_value());
    QVFUZZ_CHECK(qv::DecodeLogSettings(info.settings).has_value());
    const std::int32_t storedTimeBase = qv::GetInt32LE(info.settings.data() + qv::kSettingsTimeBaseOffset);
    QVFUZZ_CHECK(storedTimeBase >= 0 && storedTimeBase < qv::kTimeBaseIndexCount);
    QVFUZZ_CHECK(qv::DecodeLogSettings(info.settings)->timeBase == storedTimeBase);

    qv::LogConversion conversion;
    for (int v = 0; v < 256; ++v) {
        conversion.channels[0].table[v] = v - 112;
        conversion.channels[1].table[v] = 2 * (v - 112);
    }
    conversion.channels[0].squeezeThreshold = data[size - 1] % 8;
    qv::LogSamples samples;
    const qv::LogLoadResult result = qv::LoadLogBody(log, info.pairCount, conversion, samples);
    QVFUZZ_CHECK(result == qv::LogLoadResult::Ok);
    QVFUZZ_CHECK(samples.count == info.pairCount);
    const std::uint8_t* body = data + info.bodyOffset;
    for (std::size_t i = 0; i < samples.count; ++i) {
        // The squeeze only moves a byte toward a mean of bytes, so every
        // value stays a converted byte.
        QVFUZZ_CHECK(samples.channels[0][i] >= -112 && samples.channels[0][i] <= 143);
        QVFUZZ_CHECK(samples.channels[1][i] >= -224 && samples.channels[1][i] <= 286);
        if (samples.count <= qv::kLogSqueezeSkip) {
            QVFUZZ_CHECK(samples.channels[0][i] == body[2 * i] - 112);
            QVFUZZ_CHECK(samples.channels[1][i] == 2 * (body[2 * i + 1] - 112));
        }
    }
    return 0;
}
