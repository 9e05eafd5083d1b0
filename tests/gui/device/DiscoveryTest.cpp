// Connection attempts, identification and the port search against the
// instrument simulator on pseudo-terminals.
#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "device/PortNames.h"
#include "device/SerialPorts.h"
#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace {

// Commands the simulator understood, in order, from its traffic record.
std::vector<std::string> RecordedCommands(const std::string& path) {
    std::vector<std::string> commands;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string time, tag, text;
        fields >> time >> tag;
        std::getline(fields, text);
        // Extraction stops right after the tag, so the rest of the line still begins with the
        // separating blank: "0.1 cmd WHO" leaves " WHO" and is stored as "WHO". The empty case is
        // split off because substr(1) on an empty string throws.
        if (tag == "cmd") commands.push_back(text.empty() ? text : text.substr(1));
    }
    return commands;
}

// A terminal nobody answers on: the test holds its far side and can see
// what the program wrote to it.
class SilentTerminal {
public:
    SilentTerminal() {
        // O_NONBLOCK lets Received() stop when nothing is waiting; with a blocking descriptor its
        // last read would hang the test.
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        // ptsname hands back a buffer that a later call may overwrite, so the name is copied at
        // once. If a step fails the path stays empty, which a test can check before using the
        // terminal.
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) m_path = ptsname(m_master);
    }
    ~SilentTerminal() {
        if (m_master >= 0) close(m_master);
    }
    const std::string& Path() const { return m_path; }
    int PortNumber() const { return qv::PortNumberFromText(m_path); }
    // Reading takes the bytes off the terminal: a second call returns only what arrived since the
    // first. The loop ends on "nothing waiting" and on an error alike, so an empty result means no
    // bytes were collected.
    std::string Received() {
        char buf[256];
        std::string all;
        for (;;) {
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            all.append(buf, n);
        }
        return all;
    }

private:
    int m_master = -1;
    std::string m_path;
};

// The computer's ports as the test lays them out: the given terminals.
class TestPorts : public qv::LinuxSerialPorts {
public:
    std::vector<int> numbers;
    // Runs inside the scan, before the numbers are returned, so a test can look at the frame's
    // state in the middle of a search.
    std::function<void()> onScan;
    std::vector<int> ScanPortNumbers() const override {
        if (onScan) onScan();
        return numbers;
    }
};

// Common ground for the tests: a working folder, one frame and a recorder for the dialogs it
// opens. TearDown closes the frame while these members still exist, but after the locals of the
// test body, such as a simulator, have been destroyed.
class DiscoveryTest : public ::testing::Test {
protected:
    void TearDown() override { qvtest::CloseFrame(frame); }

    std::string RecordPath() const { return dir.File("traffic.txt"); }
    // A simulator that records its traffic in the working folder.
    std::unique_ptr<qvtest::Simulator> StartSimulator(std::vector<std::string> args = {}) {
        args.push_back("--record=" + RecordPath());
        auto sim = std::make_unique<qvtest::Simulator>(args);
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A simulator
        // that failed to start is therefore still returned, and the test goes on with it.
        EXPECT_TRUE(sim->Running());
        EXPECT_FALSE(sim->DevicePath().empty());
        return sim;
    }
    void StartFrameRemembering(int portNumber) {
        // The file has to be there before the frame is created, because the start-up connection
        // takes its port from it.
        qvtest::WriteLastPortFile(dir.Path(), portNumber);
        frame = qvtest::CreateFrame();
    }
    void ClickConnect() {
        wxCommandEvent event(wxEVT_BUTTON, Probe(frame).m_connectButton->GetId());
        // The handler is called directly, not through the event queue, so it runs even when the
        // button is disabled.
        frame->OnConnectClick(event);
    }
    void Search(int answer = wxID_YES) {
        // Installed before the click because the search asks its question from within the handler.
        // The same answer goes to every dialog that follows, including a closing "Port not
        // opened". Titles are recorded for each dialog but texts only for message boxes, so the
        // two lists share indices only while all dialogs are message boxes.
        dialogAnswer = [this, answer](wxDialog& dialog) {
            questions.push_back(dialog.GetTitle().ToStdString());
            if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog))
                questionTexts.push_back(box->GetMessage().ToStdString());
            return answer;
        };
        wxCommandEvent event(wxEVT_BUTTON, Probe(frame).m_searchButton->GetId());
        frame->OnSearchClick(event);
    }
    TestPorts* InstallPorts(const std::vector<int>& numbers) {
        auto ports = std::make_unique<TestPorts>();
        ports->numbers = numbers;
        // The frame takes ownership on the next line. The returned pointer is for setting onScan
        // before the search, and is valid only as long as the frame keeps this object.
        TestPorts* raw = ports.get();
        Probe(frame).m_serialPorts = std::move(ports);
        return raw;
    }
    int LastPortFileNumber() const {
        const std::vector<unsigned char> b = qvtest::ReadFileBytes(dir.File("Quarvix.com"));
        if (b.size() < 4) return -1;
        // The number is stored low byte first: 87 13 00 00 (hex) gives 135 + 19 * 256 = 4999. The
        // top byte is shifted as unsigned, so that a value of 128 or more does not shift into the
        // sign bit of an int. A file that is missing bytes gives -1 above.
        return static_cast<int>(b[0] | (b[1] << 8) | (b[2] << 16) | (unsigned(b[3]) << 24));
    }

    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    qvtest::DialogAnswer dialogAnswer;
    std::vector<std::string> questions;
    std::vector<std::string> questionTexts;
};

TEST_F(DiscoveryTest, StartupIdentifiesTheRememberedPort) {
    auto sim = StartSimulator({"--firmware=2.01", "--serial=ABCDEFG", "--bt-address=HIJKLMNOPQRSTU"});
    StartFrameRemembering(sim->PortNumber());

    EXPECT_TRUE(Probe(frame).m_isConnected);
    ASSERT_NE(Probe(frame).m_portHandle, nullptr);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
    EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), "Device OK");
    EXPECT_FALSE(Probe(frame).m_connectButton->IsEnabled());
    EXPECT_EQ(Probe(frame).m_portCombo->GetValue().ToStdString(), sim->DevicePath());
    EXPECT_EQ(Probe(frame).m_firmwareVersion, 201);
    EXPECT_EQ(Probe(frame).m_identity.serialText, "ABCDEFG");
    EXPECT_EQ(Probe(frame).m_identity.btAddressText, "HIJKLMNOPQRSTU");
    EXPECT_EQ(Probe(frame).m_identity.calFileName, "ABCDEFG-HIJKLMNOPQRSTU.cal");
    EXPECT_FALSE(Probe(frame).m_zeroCalValid);  // no calibration file yet
    EXPECT_EQ(frame->GetTitle(), "Quarvix - Digital Storage Oscilloscope (ABCDEFG-HIJKLMNOPQRSTU)");
    EXPECT_EQ(LastPortFileNumber(), sim->PortNumber());

    qvtest::PumpFor(300);  // the pump is idle: nothing more goes out
    sim->Stop();
    // The whole sequence is compared, so one extra command sent during the idle 300 ms would fail
    // the test as surely as a missing one.
    EXPECT_EQ(RecordedCommands(RecordPath()), (std::vector<std::string>{"WHO", "WHO", "SER", "BTA"}));
}

TEST_F(DiscoveryTest, IdentificationLoadsTheInstrumentsCalibration) {
    // Written before the frame starts, under the name made of the simulator's default serial text
    // and address. The twelve values fill channel 1 first, then channel 2: entries 0 to 5 are 5
    // down to 0, entries 6 to 11 are -1 down to -6, hence 5 at the start of channel 1 and -6 at
    // the end of channel 2.
    std::ofstream(dir.File("QV20417-98D3-31-F5A2B4.cal"), std::ios::binary)
        << "5\r\n4\r\n3\r\n2\r\n1\r\n0\r\n-1\r\n-2\r\n-3\r\n-4\r\n-5\r\n-6\r\n";
    auto sim = StartSimulator();
    StartFrameRemembering(sim->PortNumber());
    ASSERT_TRUE(Probe(frame).m_isConnected);
    EXPECT_TRUE(Probe(frame).m_zeroCalValid);
    EXPECT_EQ(Probe(frame).m_ch1ZeroOffsets[0], 5);
    EXPECT_EQ(Probe(frame).m_ch2ZeroOffsets[5], -6);
    EXPECT_EQ(frame->ReadPanelState().zeroOffsets[1][5], -6);
}

TEST_F(DiscoveryTest, CalibrationNameWithSeparatorIsNotUsed) {
    std::ofstream(dir.File("x.cal"), std::ios::binary) << "7 7 7 7 7 7 7 7 7 7 7 7";
    // Joined as serial, dash, address, these would give "../x-y.cal", a name that leads out of the
    // working folder. The expected name is empty, and the offsets keep their zeros.
    auto sim = StartSimulator({"--serial=../x", "--bt-address=y"});
    StartFrameRemembering(sim->PortNumber());
    ASSERT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_identity.calFileName, "");
    EXPECT_FALSE(Probe(frame).m_zeroCalValid);
    EXPECT_EQ(Probe(frame).m_ch1ZeroOffsets[0], 0);
}

TEST_F(DiscoveryTest, WrongAnswerShowsYellowAndClosesThePort) {
    auto sim = StartSimulator({"--no-product"});
    StartFrameRemembering(sim->PortNumber());
    EXPECT_FALSE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_portHandle, nullptr);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_yellow");
    EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), "Device missing");
    EXPECT_TRUE(Probe(frame).m_connectButton->IsEnabled());
    EXPECT_EQ(Probe(frame).m_firmwareVersion, -1);
    sim->Stop();
    // A wrong reply to the first WHO ends the attempt: neither the second WHO nor SER and BTA go
    // out.
    EXPECT_EQ(RecordedCommands(RecordPath()), (std::vector<std::string>{"WHO"}));
}

TEST_F(DiscoveryTest, PortThatCannotBeOpenedShowsRed) {
    frame = qvtest::CreateFrame();
    int told = 0;
    dialogAnswer = [&](wxDialog&) {
        ++told;
        return wxID_OK;
    };
    const char* texts[] = {"/dev/pts/999", "no such port", "COM0", ""};
    for (const char* text : texts) {
        // Cleared on every round, so that "conn_red" must come from this attempt and not be left
        // over from the one before.
        Probe(frame).m_connectionPicture.clear();
        Probe(frame).m_portCombo->SetValue(text);
        ClickConnect();
        EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_red") << text;
        EXPECT_FALSE(Probe(frame).m_isConnected) << text;
        EXPECT_EQ(Probe(frame).m_portHandle, nullptr) << text;
        EXPECT_TRUE(Probe(frame).m_connectButton->IsEnabled()) << text;
    }
    EXPECT_EQ(told, 4);  // each says why (PortListGuiTest has the words)
}

TEST_F(DiscoveryTest, PortHeldByAnotherProgramShowsRed) {
    auto sim = StartSimulator();
    const int held = open(sim->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    // A flock lock belongs to the open file description, so this one also conflicts with the
    // frame's own open, although both are in the same process.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    StartFrameRemembering(sim->PortNumber());
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_red");
    EXPECT_FALSE(Probe(frame).m_isConnected);
    // Closing the only descriptor drops the lock. The click below then succeeds on the same port
    // with nothing typed in between.
    close(held);
    dialogAnswer = [](wxDialog&) { return wxID_OK; };
    ClickConnect();
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
    EXPECT_TRUE(Probe(frame).m_isConnected);
}

TEST_F(DiscoveryTest, ConnectButtonIdentifiesTypedPort) {
    frame = qvtest::CreateFrame();
    auto sim = StartSimulator();
    Probe(frame).m_portCombo->SetValue(sim->DevicePath());
    ClickConnect();
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_NE(Probe(frame).m_portHandle, nullptr);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
    EXPECT_EQ(LastPortFileNumber(), sim->PortNumber());
}

// The simulator hangs up when a command of the identification arrives.
class LineCutTest : public DiscoveryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LineCutTest, CutDuringIdentificationLeavesProgramNotConnected) {
    auto sim = StartSimulator({std::string("--cut-at=") + GetParam()});
    StartFrameRemembering(sim->PortNumber());
    EXPECT_FALSE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_portHandle, nullptr);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_yellow");
    EXPECT_TRUE(Probe(frame).m_connectButton->IsEnabled());
    EXPECT_EQ(frame->GetTitle(), "Quarvix - Digital Storage Oscilloscope");
    // Still alive and answering.
    const unsigned renders = Probe(frame).m_renderCount;
    EXPECT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_renderCount > renders; }, 3000));
}

// One case for each command of a full identification (WHO, WHO, SER, BTA), so the line is lost
// once at every stage.
INSTANTIATE_TEST_SUITE_P(Commands, LineCutTest, ::testing::Values("WHO:1", "WHO:2", "SER", "BTA"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "WHO:1" becomes "WHO_1".
                             std::replace(name.begin(), name.end(), ':', '_');
                             return name;
                         });

TEST_F(DiscoveryTest, SearchAnsweredNoChangesNothing) {
    auto sim = StartSimulator();
    StartFrameRemembering(sim->PortNumber());
    ASSERT_TRUE(Probe(frame).m_isConnected);
    // Only the address is kept, for comparison: a search answered No must leave the very same open
    // line in place.
    const qv::ByteLine* port = Probe(frame).m_portHandle.get();
    Search(wxID_NO);
    EXPECT_EQ(questions, (std::vector<std::string>{"Port mapping"}));
    EXPECT_EQ(questionTexts, (std::vector<std::string>{"Mapping all communication port and check for Quarvix"}));
    EXPECT_EQ(Probe(frame).m_portHandle.get(), port);
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
}

TEST_F(DiscoveryTest, SearchClosesThePortAndShowsGray) {
    auto sim = StartSimulator();
    StartFrameRemembering(sim->PortNumber());
    ASSERT_TRUE(Probe(frame).m_isConnected);
    // Set by hand, so that the search has a running state to end.
    Probe(frame).m_isRunning = true;
    // Nothing to find: no ports, and the remembered one forgotten.
    std::remove(dir.File("Quarvix.com").c_str());
    TestPorts* ports = InstallPorts({});
    wxString pictureAtScan;
    // This flag and the next start as the opposite of what is expected, so the checks fail if the
    // scan hook never runs.
    bool connectedAtScan = true;
    bool runningAtScan = true;
    ports->onScan = [&] {
        pictureAtScan = Probe(frame).m_connectionPicture;
        connectedAtScan = Probe(frame).m_isConnected;
        runningAtScan = Probe(frame).m_isRunning;
    };
    Search();
    EXPECT_EQ(pictureAtScan, "conn_gray");
    EXPECT_FALSE(connectedAtScan);
    EXPECT_FALSE(runningAtScan);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    // An empty list: one attempt with the empty text, which fails.
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_red");
    EXPECT_EQ(Probe(frame).m_portHandle, nullptr);
    EXPECT_TRUE(Probe(frame).m_connectButton->IsEnabled());
    EXPECT_TRUE(Probe(frame).m_portCombo->IsShown());
    EXPECT_FALSE(Probe(frame).m_searchGauge->IsShown());
    EXPECT_FALSE(Probe(frame).m_portOwnership.Held());
    EXPECT_FALSE(Probe(frame).m_isRunning);  // the user presses Start again
    // A search that found nothing says so, and what to do.
    ASSERT_EQ(questions, (std::vector<std::string>{"Port mapping", "Port not opened"}));
    // rfind with position 0 can match only at the very start, which makes this a "begins with"
    // test; the rest of the wording is left open.
    EXPECT_EQ(questionTexts.at(1).rfind("No serial port was found. Plug the instrument in", 0), 0u) << questionTexts.at(1);
}

TEST_F(DiscoveryTest, FruitlessSearchTellsWhyEachPortFailed) {
    frame = qvtest::CreateFrame();
    InstallPorts({4999});  // /dev/pts/999: listed, but not there
    Search();
    ASSERT_EQ(questions, (std::vector<std::string>{"Port mapping", "Port not opened"}));
    EXPECT_EQ(questionTexts.at(1), "No Quarvix answered on any port.\n\nThere is no /dev/pts/999. Check that the "
                                   "instrument is plugged in and switched on.");
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_red");
}

TEST_F(DiscoveryTest, SearchFindsTheAnsweringInstrumentAmongTerminals) {
    SilentTerminal quiet1, quiet2;
    // Built directly, because StartSimulator would make both simulators record into the same
    // traffic.txt.
    auto other = std::make_unique<qvtest::Simulator>(std::vector<std::string>{"--no-product"});
    auto sim = StartSimulator();
    ASSERT_FALSE(quiet1.Path().empty());
    ASSERT_FALSE(quiet2.Path().empty());
    frame = qvtest::CreateFrame();  // no remembered port
    InstallPorts({quiet1.PortNumber(), sim->PortNumber(), other->PortNumber(), quiet2.PortNumber()});

    // A call queued now runs during the search only if the search keeps
    // the event loop going.
    bool ranDuringSearch = false;
    // The value of m_linkBusy is stored rather than plain true, so a call that ran outside the
    // search would leave the flag false.
    frame->CallAfter([&] { ranDuringSearch = Probe(frame).m_linkBusy; });
    Search();

    EXPECT_TRUE(ranDuringSearch);
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(questions, (std::vector<std::string>{"Port mapping"}));  // found: nothing more to say
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
    EXPECT_EQ(Probe(frame).m_portCombo->GetValue().ToStdString(), sim->DevicePath());
    // The text field could show the path without any entry being selected, so the selected entry
    // is checked as well.
    EXPECT_EQ(Probe(frame).m_portCombo->GetString(Probe(frame).m_portCombo->GetSelection()).ToStdString(),
              sim->DevicePath());
    EXPECT_EQ(Probe(frame).m_portCombo->GetCount(), 4u);
    EXPECT_TRUE(Probe(frame).m_portCombo->IsShown());
    EXPECT_FALSE(Probe(frame).m_searchGauge->IsShown());
    EXPECT_EQ(LastPortFileNumber(), sim->PortNumber());

    // Ports before the instrument in list order were asked, those after not.
    std::vector<int> order = {quiet1.PortNumber(), sim->PortNumber(), other->PortNumber(), quiet2.PortNumber()};
    std::sort(order.begin(), order.end());
    // The system hands out the terminal numbers, so who comes before the instrument is known only
    // at run time. With quiet1 at 4003, the instrument at 4005 and quiet2 at 4006, quiet1 gets one
    // WHO and quiet2 nothing.
    const bool quiet1First = quiet1.PortNumber() < sim->PortNumber();
    const bool quiet2First = quiet2.PortNumber() < sim->PortNumber();
    EXPECT_EQ(quiet1.Received(), quiet1First ? "WHO\r\n" : "");
    EXPECT_EQ(quiet2.Received(), quiet2First ? "WHO\r\n" : "");
}

}  // namespace

namespace {

TEST_F(DiscoveryTest, ClosingTheWindowDuringSearchEndsItSafely) {
    SilentTerminal quiet1, quiet2, quiet3;
    frame = qvtest::CreateFrame();
    InstallPorts({quiet1.PortNumber(), quiet2.PortNumber(), quiet3.PortNumber()});
    OrvelFrame* closing = frame;
    // Queued before the search starts, so it is the search's own event handling that runs it and
    // closes the window beneath the search.
    frame->CallAfter([closing] { closing->Close(true); });
    Search();
    // Close only schedules the destruction, so events are pumped until the window has left the
    // list. The pointer is compared, never followed, as the frame may already be gone.
    EXPECT_TRUE(qvtest::PumpUntil([closing] { return wxTopLevelWindows.Find(closing) == nullptr; }, 5000));
    // Keeps TearDown from closing a window that has been destroyed.
    frame = nullptr;
    // The search stopped with the window: not every port was asked.
    const int asked = (quiet1.Received() == "WHO\r\n") + (quiet2.Received() == "WHO\r\n") +
                      (quiet3.Received() == "WHO\r\n");
    // Each comparison counts as 0 or 1. The exact count depends on when the queued close runs, so
    // only "not all three" is required.
    EXPECT_LT(asked, 3);
}

}  // namespace
