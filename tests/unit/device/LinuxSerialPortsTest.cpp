// The port scan of Linux: serial devices found under /sys/class/tty.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/AnalysedLog.h"
#include "device/Identification.h"
#include "device/LastPortFile.h"
#include "device/PortDescriptions.h"
#include "device/PortNames.h"
#include "device/PortOpenFailure.h"
#include "device/SerialPorts.h"
#include "export/ExportCommand.h"
#include "recording/LogReader.h"
#include "settings/SettingsFile.h"
#include "settings/ViewOptions.h"
#include "unit/FifoFixture.h"
#include "unit/ScratchFolder.h"

namespace {

class SysfsTree : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Made()); }
    // Without `type` the entry gets no type file at all, which is a different case from a file
    // that says 0.
    void MakeEntry(const std::string& name, const char* type = nullptr) {
        ASSERT_TRUE(std::filesystem::create_directory(m_dir.File(name)));
        if (type) std::ofstream(m_dir.File(name) + "/type") << type;
    }
    qvtest::ScratchFolder m_dir{"qv-sysfs"};
};

TEST_F(SysfsTree, SysfsScanKeepsSerialDevicesAndRealUarts) {
    MakeEntry("ttyS0", "4\n");
    MakeEntry("ttyS1", "0\n");
    MakeEntry("ttyS2");
    MakeEntry("ttyUSB0");
    MakeEntry("ttyUSB12");
    MakeEntry("ttyACM1");
    MakeEntry("rfcomm0");
    MakeEntry("tty1");
    MakeEntry("ttyUSBx");
    MakeEntry("console");
    qv::LinuxSerialPorts ports(m_dir.Path());
    std::vector<int> scanned = ports.ScanPortNumbers();
    std::sort(scanned.begin(), scanned.end());
    // ttyS0 gives 1, ttyUSB from 1000, ttyACM from 2000 and rfcomm from 3000, so ttyUSB12 is 1012.
    // ttyS1 with type 0 and ttyS2 without a type are left out, as is a name without a number.
    EXPECT_EQ(scanned, (std::vector<int>{1, 1000, 1012, 2001, 3000}));
}

// Named pipes wherever the scan, the port list and the explanation of a
// failed open read a file of sysfs, /proc or BlueZ's store, and in place of
// the program's own files: each counts as a missing file, and nothing waits
// for a writer (which blocked the start before any window, deaf to
// SIGTERM).
TEST(SystemFiles, APipeInPlaceOfAnyFileIsPassedOverAtOnce) {
    qvtest::ScratchFolder root("qv-fifos");
    ASSERT_TRUE(root.Made());
    const std::string tty = root.File("sys/class/tty");
    qvtest::FifoTree fifos;
    for (const char* file : {"ttyS5/type", "ttyS6/type", "rfcomm0/address"}) ASSERT_TRUE(fifos.Add(tty + "/" + file));
    // A USB device whose attributes are pipes, but for the one that marks it.
    const std::string usb = root.File("sys/devices/usb1/1-2");
    for (const char* file : {"product", "manufacturer", "idProduct"}) ASSERT_TRUE(fifos.Add(usb + "/" + file));
    std::ofstream(usb + "/idVendor") << "10c4\n";
    std::filesystem::create_directories(usb + "/1-2:1.0");
    std::filesystem::create_directories(tty + "/ttyUSB0");
    std::filesystem::create_directory_symlink(usb + "/1-2:1.0", tty + "/ttyUSB0/device");
    // A bound Bluetooth link whose device the store knows only through pipes.
    std::filesystem::create_directories(tty + "/rfcomm1");
    std::ofstream(tty + "/rfcomm1/address") << "98:d3:31:f5:a2:b4\n";
    ASSERT_TRUE(fifos.Add(root.File("bluetooth/00:1A:7D:DA:71:13/98:D3:31:F5:A2:B4/info")));
    ASSERT_TRUE(fifos.Add(root.File("bluetooth/00:1A:7D:DA:71:13/cache/98:D3:31:F5:A2:B4")));
    // A process whose name is a pipe, and a lock table that is one.
    ASSERT_TRUE(fifos.Add(root.File("proc/12/comm")));
    ASSERT_TRUE(fifos.Add(root.File("proc/locks")));
    std::filesystem::create_directories(root.File("proc/12/fd"));
    std::filesystem::create_symlink("/dev/null", root.File("proc/12/fd/7"));
    // The program's own files: settings, last port, calibration, view, a log.
    for (const char* file : {"Quarvix.cfg", "Quarvix.com", "A-B.cal", "Quarvix.view", "a.log"})
        ASSERT_TRUE(fifos.Add(root.File(std::string("user/") + file)));

    qv::PortInfoRoots roots;
    roots.sysClassTty = tty;
    roots.bluetoothStore = root.File("bluetooth");
    roots.devFolder = root.File("dev");
    const qv::LinuxSerialPorts ports(roots, root.File("proc"));
    std::vector<int> scanned;
    std::string usbText, rfcomm0Text, rfcomm1Text;
    std::vector<qv::PortHolder> holders;
    bool settingsRead = true, lastPortRead = true, calRead = true, logOpened = true;
    qv::AnalysedLogResult analysedResult = qv::AnalysedLogResult::Ok;
    int exportStatus = 0;
    const bool prompt = fifos.FinishesPromptly([&] {
        scanned = ports.ScanPortNumbers();
        usbText = ports.PortText(qv::PortNumberFromText("/dev/ttyUSB0"));
        rfcomm0Text = ports.PortText(qv::PortNumberFromText("/dev/rfcomm0"));
        rfcomm1Text = ports.PortText(qv::PortNumberFromText("/dev/rfcomm1"));
        holders = qv::FindPortHolders("/dev/null", root.File("proc"));
        (void)qv::GatherOpenFacts("/dev/null", qv::OpenError{qv::OpenFault::Busy, 0}, root.File("proc"));
        settingsRead = qv::ReadSettingsFile(root.File("user/Quarvix.cfg")).has_value();
        int port = 0;
        lastPortRead = qv::ReadLastPortFile(root.File("user/Quarvix.com"), port);
        int ch1[6] = {}, ch2[6] = {};
        calRead = qv::ReadCalibrationFile(root.File("user/A-B.cal"), ch1, ch2);
        (void)qv::ReadViewOptionsFile(root.File("user/Quarvix.view"));
        qv::LogReader log;
        logOpened = log.Open(root.File("user/a.log"));
        qv::AnalysedLog analysed;
        analysedResult = analysed.Load(root.File("user/a.log"));
        const std::string logPath = root.File("user/a.log"), csv = root.File("user/a.csv");
        const char* argv[] = {"quarvix-export", logPath.c_str(), "--csv", csv.c_str()};
        std::ostringstream out, err;
        exportStatus = qv::RunExportCommand(4, argv, "1", out, err);
    });
    EXPECT_TRUE(prompt) << "a reader waited for a writer of a pipe";
    std::sort(scanned.begin(), scanned.end());
    EXPECT_EQ(scanned, (std::vector<int>{qv::PortNumberFromText("/dev/ttyUSB0"), qv::PortNumberFromText("/dev/rfcomm0"),
                                         qv::PortNumberFromText("/dev/rfcomm1")}));
    EXPECT_EQ(usbText, "ttyUSB0 \xE2\x80\x93 USB device 10c4:");
    EXPECT_EQ(rfcomm0Text, "rfcomm0 \xE2\x80\x93 Bluetooth serial link");
    EXPECT_EQ(rfcomm1Text, "rfcomm1 \xE2\x80\x93 Bluetooth 98:D3:31:F5:A2:B4");
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].pid, 12);
    EXPECT_FALSE(settingsRead);
    EXPECT_FALSE(lastPortRead);
    EXPECT_FALSE(calRead);
    EXPECT_FALSE(logOpened);
    EXPECT_EQ(analysedResult, qv::AnalysedLogResult::CannotOpen);
    EXPECT_EQ(exportStatus, qv::kExportExitFailed);
}

}  // namespace
