#include "panel/AboutText.h"

#include "model/Firmware.h"

namespace qv {

std::string AboutDescription(const std::string& platform, const std::string& version,
                             const std::string& buildDate) {
    // The program names no web page of its own, so the description ends
    // with the instrument's kind.
    return "Quarvix for \n" + platform + " \nver: " + version + "\nbuild: " + buildDate +
           "\n\nBluetooth/USB oscilloscope\n";
}

const char* AboutVersionText(int firmwareVersion) { return FirmwareOf(firmwareVersion).aboutText; }

std::vector<const char*> AllAboutVersionTexts() {
    std::vector<const char*> texts{FirmwareOf(kNoFirmware).aboutText};
    for (const Firmware& f : KnownFirmware()) texts.push_back(f.aboutText);
    return texts;
}

}  // namespace qv
