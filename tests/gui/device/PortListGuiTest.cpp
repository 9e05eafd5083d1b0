// The port list as the user sees it: short names with what each device is,
// the full path in the tool tip, a list that follows devices plugged in and
// out (through the watch, on the GUI thread), the port in use kept while it
// does, and an open that fails saying why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

#include "device/SerialPorts.h"
#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace {

// A sysfs tree, a BlueZ store and a /dev folder laid out by the test.
class FakeComputer {
public:
    FakeComputer() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char dir[] = "/tmp/qv_computer_XXXXXX";
        if (mkdtemp(dir)) m_root = dir;
        roots.sysClassTty = m_root + "/sys/class/tty";
        roots.bluetoothStore = m_root + "/bluetooth";
        roots.devFolder = m_root + "/dev";
        Run("mkdir -p '" + roots.sysClassTty + "' '" + roots.bluetoothStore + "' '" + roots.devFolder + "'");
    }
    ~FakeComputer() { Run("rm -rf '" + m_root + "'"); }

    // A USB serial adapter: its sysfs entry, its device, and its node.
    void PlugUsb(const std::string& tty, const std::string& product, const std::string& maker) {
        // The names lie in the device folder, but the tty's "device" link leads to if0 below it,
        // so a reader has to climb one level from the link to find them. The node in the /dev
        // folder is created last, when the name files are already complete.
        const std::string device = m_root + "/sys/devices/usb1/" + tty + "-dev";
        Run("mkdir -p '" + device + "/if0' '" + roots.sysClassTty + "/" + tty + "'");
        std::ofstream(device + "/idVendor") << "1234\n";
        std::ofstream(device + "/product") << product << "\n";
        std::ofstream(device + "/manufacturer") << maker << "\n";
        (void)symlink((device + "/if0").c_str(), (roots.sysClassTty + "/" + tty + "/device").c_str());
        std::ofstream(roots.devFolder + "/" + tty) << "";
    }
    void Unplug(const std::string& tty) {
        // The device folder with its name files stays behind; what disappears is the tty entry and
        // its node.
        Run("rm -rf '" + roots.sysClassTty + "/" + tty + "' '" + roots.devFolder + "/" + tty + "'");
    }

    qv::PortInfoRoots roots;

private:
    static void Run(const std::string& command) { (void)std::system(command.c_str()); }
    std::string m_root;
};

std::vector<std::string> Entries(wxComboBox* combo) {
    std::vector<std::string> entries;
    // Entries are compared as UTF-8 because the separator between name and description is not
    // plain ASCII.
    for (unsigned i = 0; i < combo->GetCount(); ++i) entries.push_back(combo->GetString(i).utf8_string());
    return entries;
}

const std::string kDash = " \xE2\x80\x93 ";

// TearDown closes the frame before the members are destroyed, so the frame is done with the fake
// tree when FakeComputer deletes it.
class PortListTest : public ::testing::Test {
protected:
    void TearDown() override { qvtest::CloseFrame(frame); }
    void UseComputer() {
        // The ports are replaced before the watch is started, so that it follows the test's
        // folders and not those of the real machine.
        Probe(frame).m_serialPorts = std::make_unique<qv::LinuxSerialPorts>(computer.roots, "/proc");
        frame->StartPortWatch();
    }
    std::string ToolTip() const {
        return Probe(frame).m_portCombo->GetToolTip() ? Probe(frame).m_portCombo->GetToolTipText().utf8_string()
                                                      : std::string();
    }

    qvtest::TempWorkDir dir;
    qvtest::DialogAnswer dialogAnswer;
    FakeComputer computer;
    OrvelFrame* frame = nullptr;
};

TEST_F(PortListTest, PluggedDevicesAppearByNameAndLeaveWhenUnplugged) {
    frame = qvtest::CreateFrame();
    UseComputer();
    computer.PlugUsb("ttyUSB0", "CP2102 USB to UART Bridge", "Silicon Labs");
    computer.PlugUsb("ttyACM1", "Quarvix DSO", "Orvel");
    // The watch tells the GUI thread; nothing is asked for here.
    const std::vector<std::string> both = {"ttyUSB0" + kDash + "CP2102 USB to UART Bridge (Silicon Labs)",
                                           "ttyACM1" + kDash + "Quarvix DSO (Orvel)"};
    // The list changes on the GUI thread only while events are pumped, so the test waits for the
    // whole expected list, order included, instead of looking once.
    EXPECT_TRUE(qvtest::PumpUntil([&] { return Entries(Probe(frame).m_portCombo) == both; }, 5000))
        << ::testing::PrintToString(Entries(Probe(frame).m_portCombo));

    Probe(frame).m_portCombo->SetSelection(1);
    // Selecting an entry from code sends no event, so the tool tip is updated by hand here, as a
    // user's choice would otherwise have caused.
    frame->UpdatePortToolTip();
    EXPECT_EQ(ToolTip(), "/dev/ttyACM1");

    // The chosen one stays chosen when another goes.
    computer.Unplug("ttyUSB0");
    EXPECT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_portCombo->GetCount() == 1; }, 5000));
    EXPECT_EQ(Probe(frame).m_portCombo->GetValue().utf8_string(), both[1]);
    // The entry moved from index 1 to 0 when the one above it went, so the selection has to follow
    // the device and not the position.
    EXPECT_EQ(Probe(frame).m_portCombo->GetSelection(), 0);
    EXPECT_EQ(ToolTip(), "/dev/ttyACM1");
}

// The simulator's terminal is not part of the fake computer, so a scan of that tree does not find
// it. The list must still keep it selected, because the frame is connected to it.
TEST_F(PortListTest, PortInUseStaysSelectedAndLockedWhileTheListChanges) {
    qvtest::Simulator sim;
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    frame = qvtest::CreateFrame();
    ASSERT_TRUE(Probe(frame).m_isConnected);
    UseComputer();
    computer.PlugUsb("ttyUSB3", "Other Adapter", "Maker");
    // Waiting for the new adapter shows that the list really was rebuilt; without it the checks
    // below could pass on the old list.
    EXPECT_TRUE(qvtest::PumpUntil(
        [&] {
            const auto e = Entries(Probe(frame).m_portCombo);
            return std::find(e.begin(), e.end(), "ttyUSB3" + kDash + "Other Adapter (Maker)") != e.end();
        },
        5000));
    EXPECT_EQ(Probe(frame).m_portCombo->GetValue().utf8_string(), sim.DevicePath());
    EXPECT_FALSE(Probe(frame).m_portCombo->IsEnabled());
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(ToolTip(), sim.DevicePath());
}

TEST_F(PortListTest, ConnectToAPortThatWillNotOpenSaysWhy) {
    frame = qvtest::CreateFrame();
    std::vector<std::string> told;
    dialogAnswer = [&](wxDialog& dialog) {
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) told.push_back(box->GetMessage().utf8_string());
        return wxID_OK;
    };
    // Each case gives a part of the message to look for, so the wording around it can change
    // without breaking the test.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"/dev/pts/999", "There is no /dev/pts/999. Check that the instrument is plugged in"},
        {"no such port", "\"no such port\" is not a serial port name"},
        {"COM0", "\"COM0\" is not a serial port name"},
        {"", "No port is chosen"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a size of 1 means exactly one message for this click.
        told.clear();
        Probe(frame).m_portCombo->SetValue(c.text);
        wxCommandEvent click(wxEVT_BUTTON, Probe(frame).m_connectButton->GetId());
        frame->OnConnectClick(click);
        EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_red") << c.text;
        ASSERT_EQ(told.size(), 1u) << c.text;
        EXPECT_NE(told[0].find(c.says), std::string::npos) << told[0];
        // The indicator keeps saying it.
        ASSERT_NE(Probe(frame).m_connectionBitmap->GetToolTip(), nullptr);
        EXPECT_EQ(Probe(frame).m_connectionBitmap->GetToolTipText().utf8_string(), told[0]);
    }
}

TEST_F(PortListTest, HeldPortAtStartUpSaysSoOnTheIndicatorAndConnectTellsIt) {
    qvtest::Simulator sim;
    ASSERT_TRUE(sim.Running());
    // The lock is taken before the frame is created, so the start-up attempt already meets a port
    // in use. It holds against the frame although both are in one process, because flock locks
    // belong to the open file.
    const int held = open(sim.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    frame = qvtest::CreateFrame();
    EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_red");
    const std::string hint = Probe(frame).m_connectionBitmap->GetToolTipText().utf8_string();
    // This process holds the lock and is never named; the simulator has the
    // terminal open as well, and is.
    EXPECT_NE(hint.find("quarvix-sim (process " + std::to_string(sim.Pid()) + ") is using " + sim.DevicePath()),
              std::string::npos)
        << hint;
    std::vector<std::string> titles;
    dialogAnswer = [&](wxDialog& dialog) {
        titles.push_back(dialog.GetTitle().utf8_string());
        return wxID_OK;
    };
    wxCommandEvent click(wxEVT_BUTTON, Probe(frame).m_connectButton->GetId());
    // The lock is still held at this click, so the attempt fails again and this time a dialog
    // tells the user.
    frame->OnConnectClick(click);
    EXPECT_EQ(titles, (std::vector<std::string>{"Port not opened"}));
    // Closing the descriptor gives up the lock, and the same click then connects without any
    // dialog.
    close(held);
    titles.clear();
    frame->OnConnectClick(click);
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_TRUE(titles.empty());
    // Nothing has been started yet, so the second line of the tool tip shows zero rates and no
    // block. The earlier hint about the port being in use must be gone.
    EXPECT_EQ(Probe(frame).m_connectionBitmap->GetToolTipText(),
              "Connected: the instrument answered\n0.0 blocks/s, 0 failed reads, no block yet");
}

}  // namespace
