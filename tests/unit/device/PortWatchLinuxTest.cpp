// The watch on the device folder: serial nodes that come and go are told,
// once per burst, from the watch's thread; anything else in the folder is not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "device/SerialPorts.h"

namespace {

class DeviceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/qv_dev_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_watch = qv::WatchDeviceFolder(m_dir, [this] { ++m_calls; }, kQuietMs);
        ASSERT_NE(m_watch, nullptr);
    }
    void TearDown() override {
        m_watch.reset();
        (void)std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    void Touch(const std::string& name) { std::ofstream(m_dir + "/" + name) << ""; }
    // Calls seen once the folder has been quiet well past the burst's end.
    int CallsAfterQuiet() {
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs * 6));
        return m_calls.load();
    }

    static constexpr int kQuietMs = 50;
    std::string m_dir;
    std::atomic<int> m_calls{0};
    std::unique_ptr<qv::PortWatch> m_watch;
};

TEST_F(DeviceFolder, SerialNodesThatComeAndGoAreToldOncePerBurst) {
    Touch("ttyUSB0");
    Touch("ttyUSB1");
    EXPECT_EQ(CallsAfterQuiet(), 1);
    ASSERT_EQ(unlink((m_dir + "/ttyUSB0").c_str()), 0);
    EXPECT_EQ(CallsAfterQuiet(), 2);
    ASSERT_EQ(rename((m_dir + "/ttyUSB1").c_str(), (m_dir + "/ttyACM3").c_str()), 0);
    EXPECT_EQ(CallsAfterQuiet(), 3);
    Touch("rfcomm0");
    EXPECT_EQ(CallsAfterQuiet(), 4);
}

TEST_F(DeviceFolder, OtherNodesAreNotTold) {
    for (const char* name : {"tty1", "null", "ttyUSBx", "sda1", "ttyUSB01"}) Touch(name);
    EXPECT_EQ(CallsAfterQuiet(), 0);
}

TEST_F(DeviceFolder, NothingIsToldAfterTheWatchHasGone) {
    Touch("ttyACM0");  // inside the quiet time when the watch goes
    m_watch.reset();
    EXPECT_EQ(CallsAfterQuiet(), 0);
    Touch("ttyACM1");
    EXPECT_EQ(CallsAfterQuiet(), 0);
}

TEST(PortWatch, MissingFolderGivesNoWatch) {
    EXPECT_EQ(qv::WatchDeviceFolder("/nonexistent/dev", [] {}), nullptr);
}

}  // namespace
