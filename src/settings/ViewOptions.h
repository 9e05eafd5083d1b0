#pragma once
// The screen's view options that the settings record has no field for (the
// measurement panel, the spectrum's band, scale, window and averaging, each
// channel's probe factor, the window's place and size, XY, persistence, the
// references' colours), kept
// in a small text file of their own beside "Quarvix.cfg" so that the
// record's 224 bytes stay exactly as users' files have them.
#include <cstddef>
#include <string>

#include "model/ProbeFactors.h"
#include "screen/DisplayColours.h"

namespace qv {

constexpr const char* kViewOptionsFileName = "Quarvix.view";

// Spectrum bands: the low 60 bins (the classic view), the lower half, all 255.
enum class SpectrumBandOption { Low = 0, Half = 1, Whole = 2 };
constexpr int kSpectrumBandCount = 3;
// Bins each band shows over a half of the graticule.
constexpr int kSpectrumBandBins[kSpectrumBandCount] = {60, 128, 255};
inline int SpectrumBandBins(SpectrumBandOption band) {
    const int i = static_cast<int>(band);
    return kSpectrumBandBins[i >= 0 && i < kSpectrumBandCount ? i : 0];
}
// The bands around a trace a mask can be made with: screen units (50 a
// division) or volts.
struct MaskBandChoice {
    double units, volts;  // one of them is 0
};
constexpr MaskBandChoice kMaskBands[] = {{4, 0}, {10, 0}, {25, 0}, {0, 0.1}, {0, 0.5}};
constexpr int kMaskBandCount = 5;
// Blocks a spectrum is averaged over.
constexpr int kSpectrumAveragingChoices[] = {1, 2, 4, 8, 16};

struct ViewOptions {
    bool measurements = false;  // the measurement panel is shown
    SpectrumBandOption spectrumBand = SpectrumBandOption::Low;
    bool spectrumDecibels = false;  // dBV with a grid instead of the linear view
    int spectrumWindow = 0;         // index of dsp's SpectrumWindow: 0 rectangular
    int spectrumAveraging = 1;      // one of kSpectrumAveragingChoices
    bool cursorTrack = false;       // Y1 and Y2 stand on the trace at X1 and X2
    bool statistics = false;        // the measurement panel shows statistics
    // The mask test: the band a mask made from the trace gets (an index of
    // kMaskBands) and what a failed block sets off.
    int maskBand = 1;
    bool maskBeep = true, maskStop = false, maskSnapshot = false, maskRecord = false;
    // Each channel's probe factor (model/ProbeFactors.h). The instrument
    // never sees it and the record and the logs have no field for it: it
    // is a way of reading the screen, as the dBV scale is.
    ProbeFactors probes = kNoProbes;
    // The main window's place and size on the desktop when it was last
    // closed; a width of 0 remembers none (the first size, placed by the
    // window system). Maximised keeps the size it had before.
    int windowX = 0;
    int windowY = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    bool windowMaximised = false;
    bool xyMode = false;       // CH2 against CH1
    int persistence = 0;       // blocks kept: one of kPersistenceChoices (screen/Persistence.h)
    // The reference traces' colours (no button holds them).
    Rgb refAColour = DefaultDisplayColours()[DisplayColour::RefA];
    Rgb refBColour = DefaultDisplayColours()[DisplayColour::RefB];
    // The folders the file dialogs last took a file from, for logs (Record
    // and Open Log) and for snapshots; empty: none yet.
    std::string logFolder;
    std::string snapshotFolder;

    bool operator==(const ViewOptions& o) const {
        return measurements == o.measurements && spectrumBand == o.spectrumBand &&
               spectrumDecibels == o.spectrumDecibels && spectrumWindow == o.spectrumWindow &&
               spectrumAveraging == o.spectrumAveraging && cursorTrack == o.cursorTrack && statistics == o.statistics && maskBand == o.maskBand && maskBeep == o.maskBeep &&
               maskStop == o.maskStop && maskSnapshot == o.maskSnapshot && maskRecord == o.maskRecord && probes == o.probes &&
               windowX == o.windowX && windowY == o.windowY &&
               windowWidth == o.windowWidth && windowHeight == o.windowHeight &&
               windowMaximised == o.windowMaximised && xyMode == o.xyMode && persistence == o.persistence &&
               refAColour == o.refAColour && refBColour == o.refBColour && logFolder == o.logFolder &&
               snapshotFolder == o.snapshotFolder;
    }
    bool operator!=(const ViewOptions& o) const { return !(*this == o); }
};

// A folder's path as the file can keep it: 1 to kMaxKeptFolderBytes bytes
// with no control characters (a line of its own).
constexpr std::size_t kMaxKeptFolderBytes = 1024;
bool KeepableFolder(const std::string& path);

// "key=value" lines, one per option.
std::string EncodeViewOptions(const ViewOptions& options);
// The options a text names. Lines with unknown keys are skipped (a later
// version may add some); a known key with a value outside its range, a
// line that is not "key=value", or text longer than a few kilobytes gives
// the defaults, whole.
ViewOptions DecodeViewOptions(const std::string& text);

// The defaults when the file is missing or unreadable. Temporary files that
// killed writes of it left beside it are removed first.
ViewOptions ReadViewOptionsFile(const std::string& path);
// Replaces the file whole (temporary file, then rename); false on failure,
// the old file then left as it was.
bool WriteViewOptionsFile(const std::string& path, const ViewOptions& options);

}  // namespace qv
