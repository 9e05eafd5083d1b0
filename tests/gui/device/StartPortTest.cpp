// The port named on the command line: tried first in place of the remembered
// one, offered in the list although the scan does not find it, and (for the
// demo's terminal) not remembered.
#include <gtest/gtest.h>

#include <unistd.h>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace {

OrvelFrame* StartFrame(const FrameStart& start) { return qvtest::CreateFrame(start); }

TEST(StartPort, NamedPortIsTriedInPlaceOfTheRememberedOne) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim;
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), 1);  // /dev/ttyS0: not the instrument
    FrameStart start;
    start.port = sim.DevicePath();
    OrvelFrame* frame = StartFrame(start);
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_portCombo->GetValue(), wxString(sim.DevicePath()));
    EXPECT_NE(Probe(frame).m_portCombo->FindString(sim.DevicePath(), true), wxNOT_FOUND);
    // It answered, so it is remembered now.
    const std::vector<unsigned char> last = qvtest::ReadFileBytes(dir.File("Quarvix.com"));
    ASSERT_GE(last.size(), 4u);
    EXPECT_EQ(last[0] | (last[1] << 8), sim.PortNumber());
    qvtest::CloseFrame(frame);
}

TEST(StartPort, PortForOneRunIsNotRemembered) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim;
    ASSERT_TRUE(sim.Running());
    FrameStart start;
    start.port = sim.DevicePath();
    start.rememberPort = false;
    OrvelFrame* frame = StartFrame(start);
    EXPECT_TRUE(Probe(frame).m_isConnected);
    EXPECT_NE(::access("Quarvix.com", F_OK), 0);
    qvtest::CloseFrame(frame);
}

}  // namespace
