#pragma once
// A main window connected at start-up to the instrument simulator, with the
// simulator's traffic recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/PanelGuiSupport.h"

namespace qvtest {

class SimFrameTest : public ::testing::Test {
protected:
    // Starts the simulator with args, connects a new window to it and waits
    // for the identification to finish.
    void Connect(std::vector<std::string> args) {
        args.push_back("--record=" + RecordPath());
        sim = std::make_unique<Simulator>(args);
        ASSERT_TRUE(sim->Running());
        ASSERT_FALSE(sim->DevicePath().empty());
        WriteLastPortFile(dir.Path(), sim->PortNumber());
        frame = CreateFrame();
        ASSERT_TRUE(PumpUntil([this] { return Probe(frame).m_isConnected.load(); }, 10000))
            << "the window did not connect to the simulator";
    }
    void TearDown() override {
        CloseFrame(frame);
        if (sim) sim->Stop();
    }
    std::string RecordPath() const { return dir.File("traffic.txt"); }
    Traffic Recorded() const { return ReadTraffic(RecordPath()); }
    // Waits until the program has sent `what` at least n times in all.
    bool WaitForSent(const std::string& what, int n, int timeoutMs) {
        return PumpUntil([&] { return Count(Recorded().rx, what) >= n; }, timeoutMs);
    }

    TempWorkDir dir;
    std::unique_ptr<Simulator> sim;
    OrvelFrame* frame = nullptr;
};

}  // namespace qvtest
