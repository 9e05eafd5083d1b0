#pragma once
// Helpers of the reliability GUI tests: a window against a misbehaving
// simulator, checks that the window still answers, and a second instrument
// to connect to once the first has gone.
#include <gtest/gtest.h>
#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/SerialPorts.h"
#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/panel/PanelGuiSupport.h"
#include "mainwindow/OrvelFrame.h"

namespace qvtest {

// The ports the computer offers, as the test lays them out.
class ListedPorts : public qv::LinuxSerialPorts {
public:
    explicit ListedPorts(std::vector<int> n) : numbers(std::move(n)) {}
    std::vector<int> ScanPortNumbers() const override { return numbers; }
    std::vector<int> numbers;
};

// The simulator's traffic record: the instrument's bytes sent after the
// first command starting with `after` (all of them when empty), and whether
// the line was cut.
struct SentTraffic {
    std::string sentAfter;
    bool cut = false;
};

inline SentTraffic ReadSent(const std::string& path, const std::string& after) {
    SentTraffic t;
    std::ifstream in(path);
    std::string line;
    bool counting = after.empty();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string time, tag, rest;
        fields >> time >> tag;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (tag == "cmd" && !counting && rest.compare(0, after.size(), after) == 0) counting = true;
        if (tag == "tx" && counting) {
            for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
                t.sentAfter += static_cast<char>(std::stoi(rest.substr(i, 2), nullptr, 16));
        }
        if (tag == "line" && rest.compare(0, 3, "cut") == 0) t.cut = true;
    }
    return t;
}

class FaultTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame) Probe(frame).m_isRunning = false;
        CloseFrame(frame);
        if (sim) sim->Stop();
        if (next) next->Stop();
    }

    std::string RecordPath() const { return dir.File("traffic.txt"); }

    // A simulator with the given faults, recording its traffic, and a window
    // that connects to it at start-up.
    void StartWith(std::vector<std::string> args) {
        args.push_back("--record=" + RecordPath());
        sim = std::make_unique<Simulator>(args);
        ASSERT_TRUE(sim->Running());
        ASSERT_FALSE(sim->DevicePath().empty());
        WriteLastPortFile(dir.Path(), sim->PortNumber());
        frame = CreateFrame();
    }

    bool WaitForCut(int timeoutMs) {
        return PumpUntil([this] { return ReadSent(RecordPath(), "").cut; }, timeoutMs);
    }

    // The event loop handles a posted call at once, and the redraw thread
    // still gets its renders drawn.
    void ExpectResponsive() {
        bool handled = false;
        const auto posted = std::chrono::steady_clock::now();
        frame->CallAfter([&handled] { handled = true; });
        ASSERT_TRUE(PumpUntil([&handled] { return handled; }, 1000)) << "posted call not handled";
        EXPECT_LT(std::chrono::steady_clock::now() - posted, std::chrono::milliseconds(500));
        const unsigned renders = Probe(frame).m_renderCount.load();
        EXPECT_TRUE(PumpUntil([&] { return Probe(frame).m_renderCount.load() > renders; }, 2500))
            << "no render in 2.5 s";
    }

    void ExpectConnectedTo(const Simulator& s) {
        EXPECT_TRUE(Probe(frame).m_isConnected);
        EXPECT_NE(Probe(frame).m_portHandle, nullptr);
        EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
        EXPECT_EQ(Probe(frame).m_portCombo->GetValue().ToStdString(), s.DevicePath());
    }

    // Marks the channel data, so that a block decoded later shows.
    void MarkChannelData(int mark) {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        std::fill(std::begin(Probe(frame).m_channelData[0].samples), std::end(Probe(frame).m_channelData[0].samples),
                  mark);
        std::fill(std::begin(Probe(frame).m_channelData[1].samples), std::end(Probe(frame).m_channelData[1].samples),
                  mark);
    }
    bool ChannelDataMarked(int mark) {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        return std::all_of(std::begin(Probe(frame).m_channelData[0].samples),
                           std::end(Probe(frame).m_channelData[0].samples), [mark](int v) { return v == mark; });
    }
    // Half the peak-to-peak span of CH1 on screen (pair 0 holds the length).
    int Ch1Amplitude() {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        const auto [lo, hi] =
            std::minmax_element(Probe(frame).m_channelData[0].samples + 1, Probe(frame).m_channelData[0].samples + 512);
        return (*hi - *lo) / 2;
    }

    // A lost line shows within timeoutMs: yellow, "Device missing",
    // acquisition stopped, Start offered, the port closed. Unless the
    // instrument is to come back on the same port, the window's retries of
    // it end here.
    enum class Retries { Stop, Keep };
    void ExpectLossShownWithin(int timeoutMs, Retries retries = Retries::Stop) {
        const auto from = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpUntil([this] { return Probe(frame).m_connectionPicture == "conn_yellow"; }, timeoutMs + 2000))
            << "the loss was never shown";
        EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::milliseconds(timeoutMs));
        EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), "Device missing");
        EXPECT_FALSE(Probe(frame).m_isConnected);
        EXPECT_FALSE(Probe(frame).m_isRunning);
        EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
        EXPECT_EQ(Probe(frame).m_portHandle, nullptr);
        EXPECT_TRUE(Probe(frame).m_connectButton->IsEnabled());
        // A test that goes on with a new simulator: the window must not try
        // the lost port's number, which another test's simulator may get.
        if (retries == Retries::Stop) Probe(frame).m_reconnectTimer.Stop();
    }

    // Stop pressed while running: acquisition ends within two seconds.
    void StopWithinTwoSeconds() {
        ASSERT_TRUE(Probe(frame).m_isRunning);
        const auto pressed = std::chrono::steady_clock::now();
        Click(Probe(frame).m_startButton);
        ASSERT_TRUE(PumpUntil(
            [this] { return !Probe(frame).m_isRunning && Probe(frame).m_startButton->GetLabel() == "Start"; }, 5000));
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(2));
    }

    // The instrument is back (a new simulator): Connect reaches it.
    void ConnectToNewInstrument() {
        ASSERT_TRUE(Probe(frame).m_connectButton->IsEnabled());
        next = std::make_unique<Simulator>();
        ASSERT_TRUE(next->Running());
        Probe(frame).m_portCombo->SetValue(wxString::FromUTF8(next->DevicePath()));
        Click(Probe(frame).m_connectButton);
        ExpectConnectedTo(*next);
    }

    // The instrument is back while the window still holds the lost line: the
    // port search finds it.
    void SearchFindsNewInstrument() {
        // The lost port's number may go to the new simulator or another
        // test's: the window's own retries of it end here.
        Probe(frame).m_reconnectTimer.Stop();
        next = std::make_unique<Simulator>();
        ASSERT_TRUE(next->Running());
        Probe(frame).m_serialPorts = std::make_unique<ListedPorts>(std::vector<int>{next->PortNumber()});
        // The search also tries the port remembered from the last connection,
        // whose number another test's simulator may have by now.
        WriteLastPortFile(dir.Path(), next->PortNumber());
        dialogAnswer = [](wxDialog&) { return wxID_YES; };
        // An automatic reconnection attempt under way refuses the search.
        ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_linkBusy; }, 5000));
        Click(Probe(frame).m_searchButton);
        ExpectConnectedTo(*next);
    }

    TempWorkDir dir;
    DialogAnswer dialogAnswer;
    std::unique_ptr<Simulator> sim;
    std::unique_ptr<Simulator> next;
    OrvelFrame* frame = nullptr;
};

}  // namespace qvtest
