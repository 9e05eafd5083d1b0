// The settings-record loader fed any bytes: the settings file and the record
// embedded in a log both come from disk, so whatever they hold must decode to
// a record every control can show, or to nothing.
#include <cstdint>
#include <optional>

#include "FuzzSupport.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsRecord.h"

namespace {

void CheckShowable(const qv::SettingsRecord& r) {
    QVFUZZ_CHECK(r.ch1Volts >= 0 && r.ch1Volts < qv::kVoltsIndexCount);
    QVFUZZ_CHECK(r.ch2Volts >= 0 && r.ch2Volts < qv::kVoltsIndexCount);
    QVFUZZ_CHECK(r.timeBase >= 0 && r.timeBase < qv::kTimeBaseIndexCount);
    QVFUZZ_CHECK(r.triggerSource >= 0 && r.triggerSource <= 2);
    QVFUZZ_CHECK(r.mathMode >= 0 && r.mathMode <= 2);
    QVFUZZ_CHECK(r.cursorChannel >= 0 && r.cursorChannel <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    qv::SettingsRecord record;
    const qv::SettingsImage image = qv::EncodeSettingsRecord(record);
    qvfuzz::WriteSeed(dir, "default", qvfuzz::Bytes(image.begin(), image.end()));
    record.timeBase = 18;
    record.ch1Volts = 6;
    record.triggerSource = 2;
    record.mathMode = 2;
    record.cursorChannel = 1;
    record.mathOn = record.cursorXOn = record.ch2Invert = true;
    const qv::SettingsImage other = qv::EncodeSettingsRecord(record);
    qvfuzz::WriteSeed(dir, "slow-line-math", qvfuzz::Bytes(other.begin(), other.end()));
    qvfuzz::WriteSeed(dir, "cut", qvfuzz::Bytes(image.begin(), image.begin() + 100));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qvfuzz::ScratchCleanup cleanup;
    const std::optional<qv::SettingsRecord> decoded = qv::DecodeSettingsRecord(data, size);
    QVFUZZ_CHECK(decoded.has_value() == (size >= qv::kSettingsRecordSize));
    if (decoded) {
        CheckShowable(*decoded);
        // What the program writes back must read back as the same settings.
        const qv::SettingsImage image = qv::EncodeSettingsRecord(*decoded);
        const std::optional<qv::SettingsRecord> again = qv::DecodeSettingsRecord(image.data(), image.size());
        QVFUZZ_CHECK(again.has_value() && *again == *decoded);
    }
    // The same bytes as a settings file on disk.
    const std::optional<qv::SettingsRecord> fromFile = qv::ReadSettingsFile(qvfuzz::WriteScratch(data, size));
    QVFUZZ_CHECK(fromFile.has_value() == decoded.has_value());
    if (fromFile) QVFUZZ_CHECK(*fromFile == *decoded);
    return 0;
}
