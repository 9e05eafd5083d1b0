// The port scan of Linux: serial devices found under /sys/class/tty.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "device/SerialPorts.h"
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

}  // namespace
