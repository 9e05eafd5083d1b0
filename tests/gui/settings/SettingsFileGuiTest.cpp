// The settings file as the main window loads, saves and refreshes it.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/settings/SettingsGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsRecord.h"

namespace {

using qv::Rgb;
using qv::SettingsRecord;
using qvtest::Colour;

// The window is not created in SetUp, because it reads the settings file while it is being
// constructed. A test first puts the file it wants in place with WriteCfg and then calls Start;
// one that calls Start alone gets a first start. Cfg and CfgRecord read back what is on disk,
// while SavedSettings and the controls show what the window holds.
class SettingsFileGui : public ::testing::Test {
protected:
    void TearDown() override { qvtest::CloseFrame(frame); }
    void Start() { frame = qvtest::CreateFrame(); }
    // Answers the save button's message, keeping what it said.
    void AnswerSaveMessages() {
        // Each dialog is answered with OK, but only message boxes leave their text in
        // saveMessages. The answer must be installed before the save button is clicked, since the
        // click brings up the message.
        dialogAnswer = [this](wxDialog& dialog) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) saveMessages.push_back(box->GetMessage());
            return static_cast<int>(wxID_OK);
        };
    }
    std::vector<wxString> saveMessages;
    std::string CfgPath() const { return dir.File("Quarvix.cfg"); }
    void WriteCfg(const std::vector<unsigned char>& bytes) const { qvtest::WriteFileBytes(CfgPath(), bytes); }
    std::vector<unsigned char> Cfg() const { return qvtest::ReadFileBytes(CfgPath()); }
    // An undecodable file is recorded as a test failure and default settings are returned, so the
    // caller can go on without dereferencing an empty result.
    SettingsRecord CfgRecord() const {
        const auto bytes = Cfg();
        const auto r = qv::DecodeSettingsRecord(bytes.data(), bytes.size());
        EXPECT_TRUE(r);
        return r ? *r : SettingsRecord();
    }
    // Names starting with a dot are left out, which also drops the folder's own two entries. A
    // folder that cannot be opened gives an empty list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.Path().c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    qvtest::DialogAnswer dialogAnswer;
};

// A record with every field away from the first-start state.
SettingsRecord EveryFieldChanged() {
    // No colour component occurs twice in this record, so a colour read from or written to the
    // wrong slot shows up in a comparison.
    SettingsRecord r;
    r.ch1Colour = {10, 20, 30};
    r.ch1SpectrumColour = {40, 50, 60};
    r.ch1On = false;
    r.ch1Ac = true;
    r.ch1Invert = true;
    r.ch1Fft = true;
    r.ch1Volts = 4;
    r.ch2Colour = {70, 80, 90};
    r.ch2SpectrumColour = {100, 110, 120};
    r.ch2On = false;
    r.ch2Ac = true;
    r.ch2Invert = true;
    r.ch2Fft = true;
    // The last entry of the volts list, "GND"; channel 1 has 4, "200 mV/div", so exchanged
    // channels would be noticed.
    r.ch2Volts = 6;
    // "2,5 ms/div", the lowest index in these tests at which Record is available.
    r.timeBase = 12;
    r.triggerColour = {130, 140, 150};
    r.triggerRising = true;
    // Line as the source, which also disables the trigger mode button.
    r.triggerSource = 2;
    r.mathColour = {160, 170, 180};
    r.mathOn = true;
    r.mathMode = 1;
    r.cursorColour = {190, 200, 210};
    r.cursorXColour = {220, 230, 240};
    r.cursorYColour = {250, 5, 15};
    r.cursorXOn = true;
    r.cursorYOn = true;
    r.cursorChannel = 1;
    return r;
}

TEST_F(SettingsFileGui, FirstStartWritesTheDefaultsAtOnce) {
    Start();
    // The file is read without pumping any events after Start, so the defaults must have been
    // written during construction.
    EXPECT_EQ(Cfg(), qvtest::ImageBytes(SettingsRecord()));
    EXPECT_TRUE(Probe(frame).m_settingsStored);
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_ch2VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "250 us/div");
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    EXPECT_EQ(Probe(frame).m_triggerEdgeToggle->GetLabel(), "Falling");
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), "CH1+CH2");
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), "CH1");
    EXPECT_EQ(Probe(frame).m_triggerModeButton->GetLabel(), "Normal");
    EXPECT_EQ(frame->SavedSettings(), SettingsRecord());
}

// "250 us/div" cannot be recorded.
TEST_F(SettingsFileGui, FirstStartLeavesRecordDisabled) {
    Start();
    EXPECT_FALSE(Probe(frame).m_recordToggle->IsEnabled());
}

TEST_F(SettingsFileGui, LoadAppliesEveryFieldWithItsLabels) {
    const SettingsRecord r = EveryFieldChanged();
    std::vector<unsigned char> bytes = qvtest::ImageBytes(r);
    // Bytes that no reader interprets; the load must not rewrite them away.
    for (std::size_t slot : {0u, 20u, 48u, 68u, 100u, 128u, 156u, 176u, 196u}) {
        // Fills bytes 0 to 7 and byte 11 of each of the nine colour slots. For the slot at 48 that
        // is 48 to 55 and 59, which leaves the colour itself as it was encoded.
        for (std::size_t i = 0; i < 8; ++i) bytes[slot + i] = 0xC3;
        bytes[slot + 11] = 0x7E;
    }
    WriteCfg(bytes);
    Start();

    EXPECT_EQ(Colour(Probe(frame).m_ch1Tab), (Rgb{10, 20, 30}));
    EXPECT_EQ(Colour(Probe(frame).m_ch1FftStrip), (Rgb{40, 50, 60}));
    EXPECT_FALSE(Probe(frame).m_ch1OnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1OnToggle->GetLabel(), "OFF");
    EXPECT_TRUE(Probe(frame).m_ch1CouplingToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1CouplingToggle->GetLabel(), "AC");
    EXPECT_TRUE(Probe(frame).m_ch1InvertToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_ch1FftToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetStringSelection(), "200 mV/div");

    EXPECT_EQ(Colour(Probe(frame).m_ch2Tab), (Rgb{70, 80, 90}));
    EXPECT_EQ(Colour(Probe(frame).m_ch2FftStrip), (Rgb{100, 110, 120}));
    EXPECT_FALSE(Probe(frame).m_ch2OnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch2OnToggle->GetLabel(), "OFF");
    EXPECT_TRUE(Probe(frame).m_ch2CouplingToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch2CouplingToggle->GetLabel(), "AC");
    EXPECT_TRUE(Probe(frame).m_ch2InvertToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_ch2FftToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch2VoltsChoice->GetStringSelection(), "GND");
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "2,5 ms/div");
    EXPECT_TRUE(Probe(frame).m_recordToggle->IsEnabled());

    EXPECT_EQ(Colour(Probe(frame).m_triggerTab), (Rgb{130, 140, 150}));
    EXPECT_TRUE(Probe(frame).m_triggerEdgeToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_triggerEdgeToggle->GetLabel(), "Rising");
    EXPECT_EQ(Probe(frame).m_triggerSource, 2);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "Line");
    // With Line as the source the mode button is locked on Normal, and the controls for
    // single-shot timing stay hidden.
    EXPECT_FALSE(Probe(frame).m_triggerModeButton->IsEnabled());
    EXPECT_EQ(Probe(frame).m_triggerModeButton->GetLabel(), "Normal");
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
    EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());

    EXPECT_EQ(Colour(Probe(frame).m_mathTab), (Rgb{160, 170, 180}));
    EXPECT_TRUE(Probe(frame).m_mathOnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_mathOnToggle->GetLabel(), "ON");
    EXPECT_EQ(Probe(frame).m_mathMode, 1);
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), "CH1-CH2");

    EXPECT_EQ(Colour(Probe(frame).m_cursorTab), (Rgb{190, 200, 210}));
    EXPECT_EQ(Colour(Probe(frame).m_cursorXStrip), (Rgb{220, 230, 240}));
    // The record has one X colour and one Y colour. The second strip of each pair has no slot of
    // its own and takes the colour of the first.
    EXPECT_EQ(Colour(Probe(frame).m_cursorX2Strip), (Rgb{220, 230, 240}));
    EXPECT_EQ(Colour(Probe(frame).m_cursorYStrip), (Rgb{250, 5, 15}));
    EXPECT_EQ(Colour(Probe(frame).m_cursorY2Strip), (Rgb{250, 5, 15}));
    EXPECT_TRUE(Probe(frame).m_cursorXToggle->GetValue());
    // One flag in the record switches both X cursors, and likewise one for both Y cursors.
    EXPECT_TRUE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_cursorYToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_cursorY2Toggle->GetValue());
    EXPECT_EQ(Probe(frame).m_cursorChannel, 1);
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), "CH2");

    // The Time tab is not in the file.
    EXPECT_EQ(Colour(Probe(frame).m_timeTab), (Rgb{64, 128, 128}));
    // The record is kept, the file is not rewritten by loading it.
    EXPECT_EQ(frame->SavedSettings(), r);
    EXPECT_TRUE(Probe(frame).m_settingsStored);
    // Raw bytes are compared here, not decoded records, because decoding would not show that the
    // filler bytes had been lost.
    EXPECT_EQ(Cfg(), bytes);

    // The pump thread sees the loaded panel.
    const PanelState panel = frame->ReadPanelState();
    // These values come from the published panel state, so they show that loading also publishes
    // and does not stop at setting the controls.
    EXPECT_EQ(panel.front.timeBase, 12);
    EXPECT_EQ(qv::ByteOf(panel.front.trigger.source), 2);
    EXPECT_EQ(panel.front.channels[1].volts, 6);
    EXPECT_EQ(panel.front.channels[0].coupling, qv::Coupling::Ac);
    EXPECT_FALSE(panel.front.channels[0].on);

    // A load asks for a settings frame (the constructor clears the request
    // when it is done, so load once more here).
    Probe(frame).m_settingsChanged = false;
    EXPECT_TRUE(frame->LoadSettings());
    EXPECT_TRUE(Probe(frame).m_settingsChanged);
}

// One file content and the state it must lead to: the four indices go into the record, and the
// other members are what the controls must then show.
struct BoundaryCase {
    const char* name;
    int timeBase;
    int triggerSource;
    int mathMode;
    int cursorChannel;
    // False for time base 11 and below, true from 12 on.
    bool recordEnabled;
    const char* sourceLabel;
    // False when the trigger source is Line (2), true for CH1 (0) and CH2 (1).
    bool modeEnabled;
    const char* mathLabel;
    const char* cursorLabel;
};

// Adds the parameter to the common fixture, so the cases use the same temporary folder, WriteCfg
// and Start as the plain tests.
class SettingsFileBoundary : public SettingsFileGui, public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(SettingsFileBoundary, LoadSetsRecordAndTriggerModeAvailability) {
    const BoundaryCase& c = GetParam();
    SettingsRecord r;
    r.timeBase = c.timeBase;
    r.triggerSource = c.triggerSource;
    r.mathMode = c.mathMode;
    r.cursorChannel = c.cursorChannel;
    WriteCfg(qvtest::ImageBytes(r));
    Start();
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), c.timeBase);
    EXPECT_EQ(Probe(frame).m_recordToggle->IsEnabled(), c.recordEnabled);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), c.sourceLabel);
    EXPECT_EQ(Probe(frame).m_triggerModeButton->IsEnabled(), c.modeEnabled);
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), c.mathLabel);
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), c.cursorLabel);
}

// Time bases 11 and 12 lie on either side of the limit for Record, with 0 and 18 further out. The
// three trigger sources and three math modes each occur at least once. The case name becomes part
// of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileBoundary,
    ::testing::Values(BoundaryCase{"TimeBase11", 11, 0, 0, 0, false, "CH1", true, "CH1+CH2", "CH1"},
                      BoundaryCase{"TimeBase12", 12, 1, 2, 1, true, "CH2", true, "CH2-CH1", "CH2"},
                      BoundaryCase{"TimeBase18Line", 18, 2, 1, 0, true, "Line", false, "CH1-CH2", "CH1"},
                      BoundaryCase{"TimeBase0", 0, 0, 0, 1, false, "CH1", true, "CH1+CH2", "CH2"}),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFileGui, ShortFileIsTreatedAsMissingAndReplaced) {
    const std::vector<unsigned char> full = qvtest::ImageBytes(EveryFieldChanged());
    // One byte less than the 224 of a whole record. Nearly all fields are still there, yet none
    // may be taken over: the CH1 tab must be the default red and not {10, 20, 30}.
    WriteCfg(std::vector<unsigned char>(full.begin(), full.begin() + 223));
    Start();
    EXPECT_EQ(Colour(Probe(frame).m_ch1Tab), (Rgb{255, 0, 0}));
    EXPECT_TRUE(Probe(frame).m_ch1OnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), 9);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    EXPECT_EQ(Cfg(), qvtest::ImageBytes(SettingsRecord()));
}

TEST_F(SettingsFileGui, OutOfRangeValuesLoadAsTheControlDefaults) {
    std::vector<unsigned char> bytes = qvtest::ImageBytes(SettingsRecord());
    // Writes a 32-bit value with the lowest byte first: put(96, 40) stores 40, 0, 0, 0 at offsets
    // 96 to 99.
    auto put = [&bytes](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    // Valid volts indices run from 0 to 6, so 7 is the first one past the end.
    put(44, 7);            // ch1Volts past "GND"
    // All bits set reads back as -1 in a signed field, which checks the lower end of the range.
    put(92, 0xFFFFFFFFu);  // ch2Volts -1
    put(96, 40);           // timeBase past "250 ms/div"
    put(124, 7);           // triggerSource
    put(152, 5);           // mathMode
    put(220, 3);           // cursorChannel
    bytes[40] = 9;         // ch1On: not a flag
    bytes[48 + 12] = 0;    // ch2Colour: no colour in the slot
    bytes[48 + 8] = 1;
    WriteCfg(bytes);
    Start();
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_ch2VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "250 us/div");
    EXPECT_FALSE(Probe(frame).m_recordToggle->IsEnabled());
    EXPECT_EQ(Probe(frame).m_triggerSource, 0);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    EXPECT_TRUE(Probe(frame).m_triggerModeButton->IsEnabled());
    EXPECT_EQ(Probe(frame).m_mathMode, 0);
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), "CH1+CH2");
    EXPECT_EQ(Probe(frame).m_cursorChannel, 0);
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), "CH1");
    EXPECT_TRUE(Probe(frame).m_ch1OnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1OnToggle->GetLabel(), "ON");
    EXPECT_EQ(Colour(Probe(frame).m_ch2Tab), (Rgb{0, 128, 255}));
    // The window keeps the corrected record, not the values found in the file, so a later save
    // does not write the bad ones back.
    EXPECT_EQ(frame->SavedSettings(), SettingsRecord());
}

TEST_F(SettingsFileGui, SaveGathersEveryControl) {
    Start();
    frame->PaintTabCaption(Probe(frame).m_ch1Tab, wxColour(1, 2, 3), "CH1");
    frame->PaintTabCaption(Probe(frame).m_ch2FftStrip, wxColour(4, 5, 6), "");
    frame->PaintTabCaption(Probe(frame).m_cursorXStrip, wxColour(7, 8, 9), "");
    // Given a colour different from the first X strip, so that a save reading the wrong strip
    // would put 99 in the file where 7, 8, 9 is expected.
    frame->PaintTabCaption(Probe(frame).m_cursorX2Strip, wxColour(99, 99, 99), "");  // not stored
    Probe(frame).m_ch2InvertToggle->SetValue(true);
    Probe(frame).m_ch1FftToggle->SetValue(true);
    Probe(frame).m_ch1VoltsChoice->SetSelection(5);
    Probe(frame).m_timeBaseChoice->SetSelection(17);
    Probe(frame).m_mathOnToggle->SetValue(true);
    Probe(frame).m_cursorYToggle->SetValue(true);
    // These three settings are plain members behind buttons. The button labels are left unchanged
    // here, so the save must take the members and not the label texts.
    Probe(frame).m_triggerSource = 1;
    Probe(frame).m_mathMode = 2;
    Probe(frame).m_cursorChannel = 1;
    // Values set from code raise no events, so the panel state has to be published explicitly
    // after the changes.
    frame->PublishPanelState();
    AnswerSaveMessages();
    qvtest::Click(Probe(frame).m_saveSettingsButton);
    EXPECT_EQ(saveMessages, std::vector<wxString>{"All settings saved."});

    // Starts from the defaults and changes just the fields touched above, so the comparison also
    // catches a save that alters some other field.
    SettingsRecord expected;
    expected.ch1Colour = {1, 2, 3};
    expected.ch2SpectrumColour = {4, 5, 6};
    expected.cursorXColour = {7, 8, 9};
    expected.ch2Invert = true;
    expected.ch1Fft = true;
    expected.ch1Volts = 5;
    expected.timeBase = 17;
    expected.mathOn = true;
    expected.cursorYOn = true;
    expected.triggerSource = 1;
    expected.mathMode = 2;
    expected.cursorChannel = 1;
    EXPECT_EQ(Cfg(), qvtest::ImageBytes(expected));
    EXPECT_EQ(frame->SavedSettings(), expected);
}

// The pump thread's refresh writes only the fields of the settings frame and
// sets the recording time step; it reads the published panel, not controls.
TEST_F(SettingsFileGui, PartialRefreshFromThePumpWritesOnlyFrameFields) {
    // The file starts with non-default values throughout, so a field the refresh wrongly resets or
    // overwrites can be told from one it leaves alone.
    WriteCfg(qvtest::ImageBytes(EveryFieldChanged()));
    Start();
    // Everything changes on the panel...
    frame->PaintTabCaption(Probe(frame).m_ch1Tab, wxColour(1, 1, 1), "CH1");
    // Invert, math and the X cursor, like the tab colour above, are not part of the settings
    // frame. The file must keep them true although the panel now says false.
    Probe(frame).m_ch1InvertToggle->SetValue(false);
    Probe(frame).m_mathOnToggle->SetValue(false);
    Probe(frame).m_cursorXToggle->SetValue(false);
    // From here to the time base, the trigger edge and the trigger source are the fields the
    // refresh does write.
    Probe(frame).m_ch1OnToggle->SetValue(true);
    Probe(frame).m_ch1CouplingToggle->SetValue(false);
    Probe(frame).m_ch1VoltsChoice->SetSelection(0);
    Probe(frame).m_ch2OnToggle->SetValue(true);
    Probe(frame).m_ch2CouplingToggle->SetValue(false);
    Probe(frame).m_ch2VoltsChoice->SetSelection(2);
    Probe(frame).m_timeBaseChoice->SetSelection(14);
    Probe(frame).m_triggerEdgeToggle->SetValue(false);
    Probe(frame).m_triggerSource = 1;
    // Math mode and cursor channel change on the panel too, but the file must keep 1 for both.
    Probe(frame).m_mathMode = 0;
    Probe(frame).m_cursorChannel = 0;
    frame->PublishPanelState();

    // A real second thread, because the refresh behaves differently off the GUI thread. The GUI
    // thread sits in join meanwhile, so a refresh that waited for it to handle an event would
    // never return.
    std::thread pump([this] { frame->RefreshSettingsFile(); });
    pump.join();

    // The old record with the frame's nine fields replaced; the remaining fields must still be
    // those written before the start.
    SettingsRecord expected = EveryFieldChanged();
    expected.ch1On = true;
    expected.ch1Ac = false;
    expected.ch1Volts = 0;
    expected.ch2On = true;
    expected.ch2Ac = false;
    expected.ch2Volts = 2;
    expected.timeBase = 14;
    expected.triggerRising = false;
    expected.triggerSource = 1;
    EXPECT_EQ(Cfg(), qvtest::ImageBytes(expected));
}

TEST_F(SettingsFileGui, EverythingTheRecordHoldsIsSavedWhenTheWindowCloses) {
    Start();
    qvtest::ColourAnswer answer;
    answer.colour = wxColour(12, 34, 56);
    // The answer is set up before the click, since clicking the tab opens the colour dialog.
    qvtest::AnswerColourDialog(frame, answer);
    qvtest::Click(Probe(frame).m_ch1Tab);
    ASSERT_EQ(Colour(Probe(frame).m_ch1Tab), (Rgb{12, 34, 56}));
    // Fields no settings frame refreshes: invert, FFT, math, cursors.
    Probe(frame).m_ch2InvertToggle->SetValue(true);
    Probe(frame).m_ch1FftToggle->SetValue(true);
    Probe(frame).m_mathOnToggle->SetValue(true);
    Probe(frame).m_mathMode = 2;
    Probe(frame).m_cursorXToggle->SetValue(true);
    Probe(frame).m_cursorChannel = 1;
    Probe(frame).m_timeBaseChoice->SetSelection(13);
    frame->PublishPanelState();
    std::thread pump([this] { frame->RefreshSettingsFile(); });
    pump.join();
    // Between the refresh and the close the file is a mixture: the new time base is in it, the new
    // tab colour is not yet.
    EXPECT_EQ(CfgRecord().timeBase, 13);
    EXPECT_EQ(CfgRecord().ch1Colour, (Rgb{255, 0, 0})) << "a refresh writes only the frame's fields";

    // Closing makes the full save. The fields the refresh left out reach the file here, without
    // the save button having been clicked.
    qvtest::CloseFrame(frame);
    SettingsRecord expected;
    expected.ch1Colour = {12, 34, 56};
    expected.ch2Invert = true;
    expected.ch1Fft = true;
    expected.mathOn = true;
    expected.mathMode = 2;
    expected.cursorXOn = true;
    expected.cursorChannel = 1;
    expected.timeBase = 13;
    EXPECT_EQ(Cfg(), qvtest::ImageBytes(expected));

    // A second window reads the same file, which proves the round trip through the controls as
    // well as the bytes.
    Start();
    EXPECT_EQ(Colour(Probe(frame).m_ch1Tab), (Rgb{12, 34, 56}));
    EXPECT_TRUE(Probe(frame).m_ch2InvertToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_mathOnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), "CH2-CH1");
    // The test switched on just the first X toggle; the second follows on loading because both
    // share one flag.
    EXPECT_TRUE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), "CH2");
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), 13);
}

TEST_F(SettingsFileGui, SaveButtonSaysWhenTheFileCouldNotBeWritten) {
    Start();
    AnswerSaveMessages();
    ::unlink(CfgPath().c_str());
    ::mkdir(CfgPath().c_str(), 0755);  // a folder where the file belongs
    qvtest::Click(Probe(frame).m_saveSettingsButton);
    ::rmdir(CfgPath().c_str());
    // The folder is removed before the checks, so the path is free again when TearDown closes the
    // window and that saves once more.
    ASSERT_EQ(saveMessages.size(), 1u);
    // The path in front of the file name depends on the temporary folder, so the fixed beginning
    // and the name are checked separately.
    EXPECT_TRUE(saveMessages[0].StartsWith("The settings could not be saved as \"")) << saveMessages[0];
    EXPECT_TRUE(saveMessages[0].Contains("Quarvix.cfg")) << saveMessages[0];
}

TEST_F(SettingsFileGui, RefreshBeforeAnyFileWasWrittenMakesAFullSaveOnTheGuiThread) {
    Start();
    ::unlink(CfgPath().c_str());
    // Tells the refresh that there is no stored record whose frame fields it could update, which
    // is what makes it ask for a full save.
    Probe(frame).m_settingsStored = false;
    // The math colour is not among the fields a refresh writes, so finding {9, 9, 9} in the file
    // shows that the whole record was gathered from the controls.
    frame->PaintTabCaption(Probe(frame).m_mathTab, wxColour(9, 9, 9), "Math");
    Probe(frame).m_timeBaseChoice->SetSelection(16);
    frame->PublishPanelState();
    std::thread pump([this] { frame->RefreshSettingsFile(); });
    pump.join();
    // The full save needs the controls, so it runs on the GUI thread.
    ASSERT_TRUE(qvtest::PumpUntil([this] { return Cfg().size() == 224; }, 3000));
    EXPECT_EQ(CfgRecord().mathColour, (Rgb{9, 9, 9}));
    EXPECT_EQ(CfgRecord().timeBase, 16);
    EXPECT_TRUE(Probe(frame).m_settingsStored);
}

TEST_F(SettingsFileGui, UnwritableFileLeavesTheRecordUnstoredAndIsTriedAgain) {
    // A directory in place of the file: no save can succeed.
    ::mkdir(CfgPath().c_str(), 0755);
    Start();
    // The window still comes up when its first save fails; the flag stays false so that a later
    // refresh tries the full save again.
    EXPECT_FALSE(Probe(frame).m_settingsStored);
    ::rmdir(CfgPath().c_str());
    Probe(frame).m_timeBaseChoice->SetSelection(15);
    frame->PublishPanelState();
    // No pumping is needed before the checks, unlike in the test above where the request came from
    // another thread.
    frame->RefreshSettingsFile();  // GUI thread: saves at once
    EXPECT_TRUE(Probe(frame).m_settingsStored);
    EXPECT_EQ(CfgRecord().timeBase, 15);
}

// Saves from the GUI and refreshes from the pump, at the same time: the file
// always holds one whole record and no temporary file stays behind.
TEST_F(SettingsFileGui, GuiSavesAndPumpRefreshesDoNotCollide) {
    Start();
    // Published before the pump thread starts, so both writers have time base 14 and the last
    // check holds whichever of them writes last.
    Probe(frame).m_timeBaseChoice->SetSelection(14);
    frame->PublishPanelState();
    // Shared by both threads, hence atomic: the GUI thread sets it and the pump loop reads it
    // before each refresh.
    std::atomic<bool> stop{false};
    std::thread pump([&] {
        while (!stop) {
            frame->RefreshSettingsFile();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    AnswerSaveMessages();
    for (int i = 0; i < 25; ++i) {
        qvtest::Click(Probe(frame).m_saveSettingsButton);
        // Read while the pump thread may be in the middle of a refresh. A file rewritten in place
        // could be seen here empty or cut short; it must always be 224 decodable bytes.
        const auto bytes = Cfg();
        ASSERT_EQ(bytes.size(), 224u);
        ASSERT_TRUE(qv::DecodeSettingsRecord(bytes.data(), bytes.size()));
    }
    // The pump must have ended before the last checks, as a refresh still running could have its
    // temporary file in the folder and be mistaken for one left behind.
    stop = true;
    pump.join();
    EXPECT_EQ(CfgRecord().timeBase, 14);
    for (const std::string& name : Files()) EXPECT_EQ(name.find(".tmp."), std::string::npos) << name;
}

}  // namespace
