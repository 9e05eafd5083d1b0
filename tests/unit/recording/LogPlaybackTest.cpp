// The playback form of a loaded log: the raw body converted window by
// window, its load followed and cancelled from outside.
#include <gtest/gtest.h>

#include "recording/LogFormat.h"
#include "recording/LogPlayback.h"
#include "recording/LogReader.h"
#include "unit/recording/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

qv::LogConversion Tables() {
    qv::LogConversion c;
    for (int b = 0; b < 256; ++b) {
        c.channels[0].table[b] = b - 112;
        c.channels[1].table[b] = 2 * (b - 112);
    }
    c.channels[0].squeezeThreshold = c.channels[1].squeezeThreshold = 0;  // nothing is flat enough
    return c;
}

class LogPlaybackTest : public ::testing::Test {
protected:
    // A log of n pairs (CH1 i mod 256, CH2 255 - that), opened at its body.
    void Make(std::size_t n) {
        const qv::LogHeaderImage header = qv::EncodeLogHeader(qv::LogHeader{});
        Bytes file(header.begin(), header.end());
        for (std::size_t i = 0; i < n; ++i) {
            file.push_back(static_cast<std::uint8_t>(i));
            file.push_back(static_cast<std::uint8_t>(255 - i % 256));
        }
        ASSERT_TRUE(qvtest::WriteFile(dir.File("p.log"), file));
        ASSERT_TRUE(reader.Open(dir.File("p.log")));
        ASSERT_TRUE(reader.Seek(qv::kLogHeaderSize));
    }
    qvtest::TempDir dir;
    qv::LogReader reader;
};

// Several read blocks' worth: every window converts the pairs it covers.
TEST_F(LogPlaybackTest, WindowsConvertTheirPairsAndProgressReachesTheEnd) {
    const std::size_t n = 300000;
    Make(n);
    qv::LogLoadProgress progress;
    qv::LogPlayback p;
    ASSERT_EQ(qv::LoadLogPlayback(reader, n, Tables(), &progress, p), qv::LogLoadResult::Ok);
    EXPECT_EQ(progress.pairsRead.load(), n);
    EXPECT_EQ(p.Count(), static_cast<int>(n));
    for (const int start : {0, 131071, 131072, 299749}) {
        int a[251], b[251];
        p.Read(start, 251, a, b);
        for (int k = 0; k < 251; ++k) {
            const int i = start + k;
            ASSERT_EQ(a[k], i % 256 - 112) << i;
            ASSERT_EQ(b[k], 2 * (255 - i % 256 - 112)) << i;
        }
    }
    // A window reaching past the end is cut there; nothing is written beyond.
    int a[4] = {7, 7, 7, 7}, b[4] = {7, 7, 7, 7};
    p.Read(static_cast<int>(n) - 2, 4, a, b);
    EXPECT_EQ(a[2], 7);
    p.Read(-1, 4, a, b);
    p.Read(static_cast<int>(n), 4, a, b);
    EXPECT_EQ(a[3], 7);
}

TEST_F(LogPlaybackTest, ACancelledLoadGivesNothing) {
    Make(1000);
    qv::LogLoadProgress progress;
    progress.cancel = true;
    qv::LogPlayback p;
    EXPECT_EQ(qv::LoadLogPlayback(reader, 1000, Tables(), &progress, p), qv::LogLoadResult::Cancelled);
    EXPECT_EQ(p.Count(), 0);
}

TEST_F(LogPlaybackTest, ABodyShorterThanPromisedFails) {
    Make(1000);
    qv::LogPlayback p;
    EXPECT_EQ(qv::LoadLogPlayback(reader, 1001, Tables(), nullptr, p), qv::LogLoadResult::ReadFailed);
    EXPECT_EQ(p.Count(), 0);
}

}  // namespace

#include <chrono>
#include <thread>

#include "recording/LogLoadJob.h"

namespace {

// On a thread of its own: progress shows, the result and the playback come
// once it has finished.
TEST_F(LogPlaybackTest, AJobLoadsOnItsOwnThread) {
    const std::size_t n = 500000;
    Make(n);
    auto owned = std::make_unique<qv::LogReader>();
    ASSERT_TRUE(owned->Open(dir.File("p.log")));
    ASSERT_TRUE(owned->Seek(qv::kLogHeaderSize));
    qv::LogLoadJob job(std::move(owned), n, Tables());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!job.Finished() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(job.Finished());
    EXPECT_DOUBLE_EQ(job.Fraction(), 1.0);
    EXPECT_EQ(job.Result(), qv::LogLoadResult::Ok);
    const std::unique_ptr<qv::LogPlayback> p = job.TakePlayback();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Count(), static_cast<int>(n));
    EXPECT_FALSE(job.TakePlayback()) << "taken once";
}

// Cancelled, or destroyed while it runs: the worker ends and nothing is kept.
TEST_F(LogPlaybackTest, AJobCancelledOrDroppedEndsAtOnce) {
    const std::size_t n = 2000000;
    Make(n);
    for (const bool drop : {false, true}) {
        auto owned = std::make_unique<qv::LogReader>();
        ASSERT_TRUE(owned->Open(dir.File("p.log")));
        ASSERT_TRUE(owned->Seek(qv::kLogHeaderSize));
        auto job = std::make_unique<qv::LogLoadJob>(std::move(owned), n, Tables());
        const auto t0 = std::chrono::steady_clock::now();
        if (drop) {
            job.reset();
        } else {
            job->Cancel();
            const qv::LogLoadResult r = job->Result();
            EXPECT_TRUE(r == qv::LogLoadResult::Cancelled || r == qv::LogLoadResult::Ok);
            if (r == qv::LogLoadResult::Cancelled) {
                EXPECT_FALSE(job->TakePlayback());
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    }
}

}  // namespace
