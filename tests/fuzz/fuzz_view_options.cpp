// The view options file ("Quarvix.view") read whatever it holds: a file a
// user edited, one a later version wrote, or any bytes. Whatever it decodes
// to is a set of options the screen can show, written back the same, and
// reading the file gives what decoding its text gives.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "settings/ViewOptions.h"

namespace {

bool Showable(const qv::ViewOptions& o) {
    const int band = static_cast<int>(o.spectrumBand);
    bool averaging = false;
    for (const int n : qv::kSpectrumAveragingChoices) averaging = averaging || n == o.spectrumAveraging;
    return band >= 0 && band < qv::kSpectrumBandCount && o.spectrumWindow >= 0 && o.spectrumWindow < 4 && averaging;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (dir.empty()) return 0;
    qvfuzz::WriteSeed(dir, "defaults", qvfuzz::ToBytes(qv::EncodeViewOptions(qv::ViewOptions{})));
    qv::ViewOptions o;
    o.measurements = true;
    o.spectrumBand = qv::SpectrumBandOption::Whole;
    o.spectrumDecibels = true;
    o.spectrumWindow = 3;
    o.spectrumAveraging = 16;
    qvfuzz::WriteSeed(dir, "all-set", qvfuzz::ToBytes(qv::EncodeViewOptions(o)));
    qvfuzz::WriteSeed(dir, "crlf-unknown", qvfuzz::ToBytes("measurements=1\r\nspectrum.colour=red\r\n\r\nspectrum.band=1\r\n"));
    qvfuzz::WriteSeed(dir, "bad-value", qvfuzz::ToBytes("spectrum.averaging=3\n"));
    qvfuzz::WriteSeed(dir, "empty", {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qvfuzz::ScratchCleanup cleanup;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const qv::ViewOptions decoded = qv::DecodeViewOptions(text);
    QVFUZZ_CHECK(Showable(decoded));
    // What is written back reads the same, and is written the same again.
    const std::string encoded = qv::EncodeViewOptions(decoded);
    QVFUZZ_CHECK(qv::DecodeViewOptions(encoded) == decoded);
    QVFUZZ_CHECK(qv::EncodeViewOptions(qv::DecodeViewOptions(encoded)) == encoded);
    // Any text over the limit is the defaults, whole.
    if (size > 4096) QVFUZZ_CHECK(decoded == qv::ViewOptions{});
    // The file is its text.
    QVFUZZ_CHECK(qv::ReadViewOptionsFile(qvfuzz::WriteScratch(data, size)) == decoded);
    return 0;
}
