// The view options file: round trip, defaults for any bad content, and a
// file written whole beside the settings file.
#include "settings/ViewOptions.h"
#include "screen/Persistence.h"
#include "unit/ScratchFolder.h"

#include <gtest/gtest.h>


#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using qv::DecodeViewOptions;
using qv::EncodeViewOptions;
using qv::SpectrumBandOption;
using qv::ViewOptions;

ViewOptions Changed() {
    ViewOptions o;
    o.measurements = true;
    o.spectrumBand = SpectrumBandOption::Whole;
    o.spectrumDecibels = true;
    o.spectrumWindow = 3;
    o.spectrumAveraging = 8;
    o.statistics = true;
    o.logFolder = "/home/ann/Messungen = 2027";  // a "=" is the value's own
    o.snapshotFolder = "C:\\Users\\Zoë\\Bilder";
    o.maskBand = 4;
    o.maskBeep = false;
    o.maskStop = o.maskSnapshot = o.maskRecord = true;
    o.probes = {10, 100};
    return o;
}

TEST(ViewOptions, RoundTripAndDefaults) {
    EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(Changed())), Changed());
    EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(ViewOptions{})), ViewOptions{});
    // Empty text counts as having no settings, not as an error, and leads to the same defaults.
    EXPECT_EQ(DecodeViewOptions(""), ViewOptions{});
    // Unknown keys from a later version are passed over; Windows line ends too.
    EXPECT_EQ(DecodeViewOptions("colour.theme=7\r\nmeasurements=1\r\n").measurements, true);
}

// Each channel keeps its own factor; x1 writes no line, so a file of a
// program without probes reads the same.
TEST(ViewOptions, ProbeFactorsPerChannel) {
    EXPECT_EQ(DecodeViewOptions("probe2=10\n").probes, (std::array<int, 2>{1, 10}));
    EXPECT_EQ(DecodeViewOptions("probe1=100\nprobe2=1\n").probes, (std::array<int, 2>{100, 1}));
    EXPECT_EQ(EncodeViewOptions(ViewOptions{}).find("probe"), std::string::npos);
    ViewOptions o;
    o.probes = {1, 10};
    const std::string text = EncodeViewOptions(o);
    EXPECT_NE(text.find("probe2=10\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("probe1"), std::string::npos) << text;
    EXPECT_EQ(DecodeViewOptions(text), o);
}

TEST(ViewOptions, AnyBadContentGivesTheDefaultsWhole) {
    const std::string good = "measurements=1\nspectrum.window=2\n";
    ASSERT_TRUE(DecodeViewOptions(good).measurements);
    const char* const bad[] = {
        "measurements=1\nspectrum.window=4\n",     // no fifth window
        "measurements=1\nspectrum.averaging=3\n",  // not a choice
        "measurements=1\nspectrum.band=-1\n",
        "measurements=2\n",
        "measurements=1\nspectrum.dbv=yes\n",
        "measurements=1\ngarbage line\n",
        "measurements=1\nspectrum.window=99999999999\n",
        "measurements=1\nspectrum.window=\n",
        "measurements=1\nmeasurements.statistics=2\n",
        "measurements=1\ndialog.logs=\n",
        "measurements=1\ndialog.snapshots=/home/ann/\x1b[31mred\n",
        "measurements=1\nmask.band=5\n",
        "measurements=1\nmask.stop=yes\n",
        "measurements=1\nprobe1=2\n",  // no x2 probe
        "measurements=1\nprobe2=\n",
        "measurements=1\nprobe1=1000\n",
    };
    for (const char* text : bad) EXPECT_EQ(DecodeViewOptions(text), ViewOptions{}) << text;
    std::string huge(5000, 'x');
    EXPECT_EQ(DecodeViewOptions("measurements=1\n" + huge), ViewOptions{});
    EXPECT_EQ(DecodeViewOptions(std::string("measurements=1\0\n", 16)), ViewOptions{});
    EXPECT_EQ(DecodeViewOptions("measurements=1\ndialog.logs=/" + std::string(qv::kMaxKeptFolderBytes, 'a') + "\n"),
              ViewOptions{});
}

// A folder the file could not read back (a line break in its name, too
// long) is not written, and the other options still are.
TEST(ViewOptions, FoldersTheFileCannotKeepAreLeftOut) {
    ViewOptions o = Changed();
    o.logFolder = "/home/ann/two\nlines";
    o.snapshotFolder = "/" + std::string(qv::kMaxKeptFolderBytes, 'b');
    const ViewOptions back = DecodeViewOptions(EncodeViewOptions(o));
    EXPECT_TRUE(back.measurements);
    EXPECT_EQ(back.logFolder, "");
    EXPECT_EQ(back.snapshotFolder, "");
    o.snapshotFolder = "/" + std::string(qv::kMaxKeptFolderBytes - 1, 'b');
    EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(o)).snapshotFolder, o.snapshotFolder) << "the longest kept";
}

TEST(ViewOptions, FileRoundTripMissingFileAndBinaryGarbage) {
    qvtest::ScratchFolder scratch("qv-view");
    ASSERT_TRUE(scratch.Made());
    const fs::path dir = scratch.Path();
    const std::string path = (dir / qv::kViewOptionsFileName).string();
    // Read before anything is written: a missing file gives the defaults.
    EXPECT_EQ(qv::ReadViewOptionsFile(path), ViewOptions{});
    ASSERT_TRUE(qv::WriteViewOptionsFile(path, Changed()));
    EXPECT_EQ(qv::ReadViewOptionsFile(path), Changed());
    // Nothing but the file itself stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    {
        // The enclosing braces end the stream's life, so the bytes are flushed and closed before
        // the file is read.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // Since 37 is odd, the low bytes of i * 37 pass through all 256 values within the first
        // 256 steps, NUL and line ends included.
        for (int i = 0; i < 300; ++i) out.put(static_cast<char>(i * 37));
    }
    EXPECT_EQ(qv::ReadViewOptionsFile(path), ViewOptions{});
}

}  // namespace

namespace {

TEST(ViewOptionsScreenModes, XyPersistenceAndReferenceColoursRoundTrip) {
    for (int blocks : qv::kPersistenceChoices) {
        ViewOptions o;
        o.xyMode = blocks == 4;
        o.persistence = blocks;
        o.refAColour = qv::Rgb{1, 0xAB, 0xFF};
        EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(o)), o) << blocks;
    }
    // Defaults write nothing of these, so older files and programs read alike.
    const std::string plain = EncodeViewOptions(ViewOptions{});
    for (const char* key : {"screen.xy", "screen.persistence", "ref.a.colour", "ref.b.colour"})
        EXPECT_EQ(plain.find(key), std::string::npos) << key;
    EXPECT_EQ(DecodeViewOptions("ref.b.colour=00ff80\n").refBColour, (qv::Rgb{0, 255, 128}));
    EXPECT_EQ(DecodeViewOptions("screen.persistence=-1\n").persistence, qv::kPersistenceInfinite);
}

TEST(ViewOptionsScreenModes, BadValuesGiveTheDefaultsWhole) {
    const char* const bad[] = {
        "measurements=1\nscreen.persistence=3\n",  // not a choice
        "measurements=1\nscreen.persistence=-2\n",
        "measurements=1\nscreen.persistence=17\n",
        "measurements=1\nscreen.xy=2\n",
        "measurements=1\nref.a.colour=GG0000\n",
        "measurements=1\nref.a.colour=12345\n",
        "measurements=1\nref.b.colour=1234567\n",
        "measurements=1\nref.b.colour=-12345\n",
    };
    for (const char* text : bad) EXPECT_EQ(DecodeViewOptions(text), ViewOptions{}) << text;
}

}  // namespace
