// A scan recording on a scripted line: the log holds the roll blocks' pairs
// exactly as the instrument sent them, while the screen still shows a flat
// channel calmed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "recording/LogFormat.h"
#include "session/Session.h"
#include "support/SessionProbe.h"
#include "unit/ScratchFolder.h"
#include "unit/device/FakeByteLine.h"

namespace {

constexpr int kScanTimeBase = 17;  // "100 ms/div"
constexpr int kPairsPerBlock = 25;
constexpr int kBlocks = 8;
// A square whose edges fall anywhere in a block, the first pairs among
// them: 29 pairs high, 29 low, a count of wiggle on each level.
constexpr int kHalfPeriod = 29;

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pair n of the scan: CH1 the square, CH2 flat within a count.
void PairAt(int n, unsigned char& ch1, unsigned char& ch2) {
    const bool high = (n / kHalfPeriod) % 2 == 0;
    ch1 = static_cast<unsigned char>((high ? 132 : 102) + (n % 3 == 0 ? 1 : 0));
    ch2 = static_cast<unsigned char>(n % 4 == 1 ? 113 : 112);
}

// A roll block as the instrument sends it: the length of its sample bytes,
// the pairs, and a filler pair (a copy of the last) that is not the block's.
std::string RollBlock(int firstPair, std::string& pairsSent) {
    std::string samples;
    unsigned char a = 0, b = 0;
    for (int p = 0; p < kPairsPerBlock; ++p) {
        PairAt(firstPair + p, a, b);
        samples.push_back(static_cast<char>(a));
        samples.push_back(static_cast<char>(b));
    }
    pairsSent += samples;
    samples.push_back(static_cast<char>(a));
    samples.push_back(static_cast<char>(b));
    std::string block;
    block.push_back(static_cast<char>(samples.size() >> 8));
    block.push_back(static_cast<char>(samples.size() & 0xFF));
    return block + samples;
}

TEST(SessionScanLog, AScanRecordingLogsThePairsAsSentAndTheScreenStillCalmsAFlatChannel) {
    qv::SessionListener quiet;
    qv::Session session{quiet};
    auto owned = std::make_unique<qv::test::FakeByteLine>();
    qv::test::FakeByteLine* line = owned.get();
    std::string pairsSent;
    int blocksSent = 0;
    line->onCommand = [&](const std::string& command) {
        if (command.compare(0, 3, "SET") == 0) {
            line->QueueBytes("OK\r\n");
            line->QueueQuiet();
        } else if (command == "SCN\r\n" && blocksSent < kBlocks) {
            line->QueueBytes(RollBlock(blocksSent * kPairsPerBlock, pairsSent));
            ++blocksSent;
        }
    };
    session.AttachLine(std::move(owned));
    qv::PanelState panel;
    panel.front.timeBase = kScanTimeBase;
    // "100 mV/div": a span below 16 counts is flat, the square's 30 is not.
    panel.front.channels[0].volts = 5;
    panel.front.channels[1].volts = 5;
    session.Publish(panel);
    session.Start();

    qvtest::ScratchFolder folder("qv-scan-log");
    ASSERT_TRUE(folder.Made());
    const std::string path = folder.File("scan.log");
    int error = 0;
    ASSERT_EQ(session.StartRecording(path, session.MakeLogHeader(qv::SettingsImage{}), error),
              qv::Session::RecordingStart::Started);
    ASSERT_TRUE(session.ScanRecording());
    for (int i = 0; i < kBlocks; ++i) session.RunAcquisitionCycle();
    ASSERT_EQ(blocksSent, kBlocks);

    // The screen: CH2's last block calmed to one level.
    {
        const qv::BlockStore store = session.CopyStore();
        const int end = store.rollPos;
        ASSERT_GE(end, kPairsPerBlock);
        for (int i = end - kPairsPerBlock; i < end; ++i)
            EXPECT_EQ(store.channels[1].samples[i], store.channels[1].samples[end - 1]) << i;
    }

    const qv::PortWait wait{std::chrono::milliseconds(2000), std::nullopt};
    EXPECT_EQ(session.StopRecording(wait, nullptr), 0);
    const std::string file = ReadWholeFile(path);
    ASSERT_EQ(file.size(), qv::kLogHeaderSize + pairsSent.size());
    int differing = 0;
    for (std::size_t i = 0; i < pairsSent.size(); ++i)
        if (file[qv::kLogHeaderSize + i] != pairsSent[i]) ++differing;
    EXPECT_EQ(differing, 0) << "of " << pairsSent.size() << " bytes";
    EXPECT_EQ(file.substr(qv::kLogHeaderSize), pairsSent);
}

}  // namespace
