// The mask file: round trip, each kind of bad content refused with a
// reason, and fuzzing (cut, flipped and random bytes) that never gives a
// mask the limits do not allow.
#include "settings/MaskFile.h"
#include "unit/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using qv::DecodeMask;
using qv::EncodeMask;
using qv::Mask;

// Builds a mask with a band on both channels. The traces are count + 3 long because the bands
// start at sample 3: with count 40 they cover samples 3 to 42. The 3 passed to MaskAround has to
// match m.first, the one start both channels share.
Mask TwoChannels(int count = 40) {
    std::vector<int> a(count + 3), b(count + 3);
    for (int i = 0; i < count + 3; ++i) {
        a[i] = static_cast<int>(std::lround(60 * std::sin(i * 0.3)));
        b[i] = (i / 7) % 2 ? 40 : -40;
    }
    Mask m;
    m.timeBase = 11;
    m.first = 3;
    m.channels[0] = qv::MaskAround(a.data(), 3, count, 2, 0.25, 2);
    m.channels[1] = qv::MaskAround(b.data(), 3, count, 4, 0.05, 0);
    return m;
}

// A mask the reader gave: within every limit it checks.
void ExpectSound(const Mask& m) {
    // A failed ASSERT here only leaves this function, so a caller that must stop wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_GE(m.Count(), 1);
    ASSERT_LE(m.first + m.Count(), qv::kMaskMaxSamples);
    ASSERT_TRUE(m.timeBase >= 0 && m.timeBase < qv::kTimeBaseIndexCount);
    for (const qv::ChannelMask& c : m.channels) {
        // A channel may be without a band; one that has it must cover exactly the mask's samples,
        // with a low and a high for each.
        if (!c.Holds()) continue;
        ASSERT_EQ(static_cast<int>(c.low.size()), m.Count());
        ASSERT_EQ(c.high.size(), c.low.size());
        for (std::size_t i = 0; i < c.low.size(); ++i) {
            ASSERT_TRUE(std::isfinite(c.low[i]) && std::isfinite(c.high[i]));
            ASSERT_LE(c.low[i], c.high[i]);
        }
    }
}

TEST(MaskFile, RoundTripKeepsTheMaskToItsPrinting) {
    const Mask m = TwoChannels();
    const std::optional<Mask> back = DecodeMask(EncodeMask(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->timeBase, 11);
    EXPECT_EQ(back->first, 3);
    ASSERT_EQ(back->Count(), 40);
    for (int c = 0; c < qv::kChannelCount; ++c)
        for (int i = 0; i < 40; ++i) {
            EXPECT_NEAR(back->channels[c].low[i], m.channels[c].low[i], 1e-5);
            EXPECT_NEAR(back->channels[c].high[i], m.channels[c].high[i], 1e-5);
        }
    // Written again, the same text; Windows line ends read alike.
    EXPECT_EQ(EncodeMask(*back), EncodeMask(m));
    std::string crlf;
    for (char ch : EncodeMask(m)) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_TRUE(DecodeMask(crlf));
    // One channel alone.
    Mask one = m;
    one.channels[0] = {};
    const auto single = DecodeMask(EncodeMask(one));
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->channels[0].Holds());
    EXPECT_TRUE(single->channels[1].Holds());
}

TEST(MaskFile, BadContentIsRefusedWithItsReason) {
    const std::string good = EncodeMask(TwoChannels(3));
    // Swaps the first occurrence of a text in a copy of the good mask, so a case differs from it
    // in one place. If the encoder's wording changes, the check names the text it no longer finds.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "not a Quarvix mask"},
        {"Quarvix mask 2\n", "not a Quarvix mask"},
        {replaced("time-base 11", "time-base 19"), "a bad header line"},
        {replaced("time-base 11", "time-base -1"), "a bad header line"},
        {replaced("first 3", "first 510"), "more samples than a block has"},
        {replaced("count 3", "count 0"), "a bad header line"},
        {replaced("count 3", "count 99999999"), "a bad header line"},
        {replaced("count 3", "count 4"), "a bad band line"},  // the next channel line read as a band
        {replaced("channel 2", "channel 3"), "a line that is neither a channel nor the end"},
        {replaced("channel 2", "channel 1"), "a channel given twice"},
        {replaced("end\n", ""), "cut short"},
        {replaced("end\n", "end\nmore\n"), "text after the end"},
        {good.substr(0, good.size() / 2), "cut short"},
        {"Quarvix mask 1\ntime-base 9\nfirst 0\ncount 1\nend\n", "no channel"},
    };
    // The exact reason is compared, so it also matters which check refuses a text. For example,
    // first 510 with count 3 passes as two header lines, but the sum of 513 is over the limit.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodeMask(c.text, &why)) << c.why;
        EXPECT_EQ(why, c.why) << c.text.substr(0, 60);
    }
    // A band line: two finite numbers in order, within the limit.
    std::string first = good.substr(good.find("channel 1\n") + 10);
    // The 10 above is the length of the channel line with its newline; the rest is cut to the
    // first band line, which each bad text then replaces.
    first = first.substr(0, first.find('\n'));
    // Several of these would get past a plain strtod: it takes nan, inf and the hexadecimal 0x10
    // as numbers. In 2 1 the low lies above the high, and 1e400 overflows a double.
    for (const char* bad : {"nan 1", "1 inf", "2 1", "1e400 2", "0x10 20", "1", "1 2 3", "-2000 0", "1,5 2", ""}) {
        std::string why;
        EXPECT_FALSE(DecodeMask(replaced(first, bad), &why)) << bad;
        EXPECT_EQ(why, "a bad band line") << bad;
    }
    EXPECT_FALSE(DecodeMask(std::string(qv::kMaskFileMaxBytes + 1, ' ')));
}

TEST(MaskFile, FuzzedTextGivesNothingOrASoundMask) {
    const std::string good = EncodeMask(TwoChannels(20));
    // A fixed seed and plain % instead of library distributions give the same edits on every run,
    // so a failure can be repeated.
    std::mt19937 rng(2027);
    const std::string alphabet = "0123456789 .-+eE\n\rchanelt";
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string t = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        // A cut at position 0 empties the text, and the next rng() % t.size() would divide by
        // zero, so the edits stop there.
        for (int e = 0; e < edits && !t.empty(); ++e) {
            const std::size_t at = rng() % t.size();
            switch (rng() % 4) {
                case 0: t[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: t.erase(at, 1 + rng() % 8); break;
                case 2: t.insert(at, 1, static_cast<char>(rng() % 256)); break;
                case 3: t.resize(at); break;
            }
        }
        if (const std::optional<Mask> m = DecodeMask(t)) {
            ++accepted;
            ASSERT_NO_FATAL_FAILURE(ExpectSound(*m)) << t;
        }
    }
    // Random bytes whole.
    for (int round = 0; round < 500; ++round) {
        std::string t(rng() % 400, '\0');
        for (char& ch : t) ch = static_cast<char>(rng() % 256);
        // The valid first line takes the random bytes past the signature check, into the parsing
        // of the header lines.
        EXPECT_FALSE(DecodeMask("Quarvix mask 1\n" + t));
    }
    // Without this, a reader that refused everything would pass the loop with ExpectSound never
    // called.
    EXPECT_GT(accepted, 0) << "some edits (a digit for a digit) still read";
}

TEST(MaskFile, FileRoundTripAndAMissingFile) {
    qvtest::ScratchFolder scratch("qv-mask");
    ASSERT_TRUE(scratch.Made());
    const std::string path = scratch.File(std::string("a") + qv::kMaskFileExtension);
    std::string why;
    EXPECT_FALSE(qv::ReadMaskFile(path, &why));
    EXPECT_EQ(why, "cannot be opened");
    ASSERT_TRUE(qv::WriteMaskFile(path, TwoChannels()));
    const auto back = qv::ReadMaskFile(path, &why);
    ASSERT_TRUE(back);
    // Encoded texts are compared because the values read back are rounded to the printed digits.
    EXPECT_EQ(EncodeMask(*back), EncodeMask(TwoChannels()));
}

}  // namespace
