// What quarvix-cli writes of a block: CSV rows in quarvix-export's numbers
// with the block's number before them, time restarting with each block,
// volts at the V/div the block was taken at; and the measurement panel's
// values as JSON, null exactly where the panel shows "---".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliBlocks.h"
#include "dsp/Measurements.h"
#include "unit/ScratchFolder.h"

namespace {

// Millivolts as the CSV writes volts: three decimals, exact.
std::string VoltsText(long long millivolts) {
    // The sign is taken off before dividing and printed on its own: -40 / 1000 is 0 in C++, so -40
    // mV would otherwise lose its minus. As written, -40 gives "-0.040" and -3720 gives "-3.720".
    const long long a = millivolts < 0 ? -millivolts : millivolts;
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%03lld", millivolts < 0 ? "-" : "", a / 1000, a % 1000);
    return text;
}

// Takes times from 0 up, so no sign is handled: 1040 us gives "0.001040".
std::string MicrosecondsText(long long us) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", us / 1000000, us % 1000000);
    return text;
}

// A block at "1 ms/div" (40 us a pair), CH1 at "2 V/div" (40 mV a screen
// unit), CH2 at "500 mV/div" (10 mV); each sample a function of its pair
// and the block, negative ones too.
qv::BlockStore MakeBlock(int seed) {
    qv::BlockStore b;
    b.settingsValid = true;
    // Positions in the model's tables; the tests below expect their labels literally in the CSV
    // comments and the JSON, so another index here means other expected texts and factors.
    b.settings.timeBaseIndex = 11;
    b.settings.channels[0].voltsIndex = 1;
    b.settings.channels[1].voltsIndex = 3;
    // CH1 keeps its default coupling, DC, so a writer that mixed up the channels would show in the
    // comment lines.
    b.settings.channels[1].dcCoupling = false;
    for (int i = 0; i < qv::kBlockPairs; ++i) {
        // Runs from -100 to 100. Pair 1 of seed 0 is 7 - 100 = -93, which at 40 mV is -3.720 V.
        b.channels[0].samples[i] = (i * 7 + seed) % 201 - 100;
        // Runs from -130 to 20, falling where CH1 rises. Pair 1 of seed 0 is -3 + 20 = 17, which
        // at 10 mV is 0.170 V.
        b.channels[1].samples[i] = -((i * 3 + seed) % 151) + 20;
    }
    return b;
}

// getline drops the line ends and gives no empty line after a final one, so the size of the result
// is the number of lines written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CliBlocks, RowsAreTheInstrumentsPairsInExportNumbersWithTheBlockNumber) {
    // The seeds differ, so a row taken from the wrong block has the wrong volts: CH1's pair 1 is
    // -93 in the first block and -88 in the second.
    const qv::BlockStore blocks[] = {MakeBlock(0), MakeBlock(5)};
    qv::FrontPanel panel;
    qv::InstrumentIdentity identity;
    identity.idText = "Quarvix 2.01";
    std::ostringstream out;
    // The name "-" sends the table to the stream given beside it.
    qv::BlockCsv csv("-", out);
    for (int k = 0; k < 2; ++k) ASSERT_TRUE(csv.Block(static_cast<std::uint64_t>(k + 1), blocks[k], panel, identity));
    ASSERT_TRUE(csv.Finish());

    const std::vector<std::string> lines = Lines(out.str());
    // The number of comment lines is not fixed here; they are skipped by their "# " start, and
    // what follows must be the column names.
    std::size_t first = 0;
    while (first < lines.size() && lines[first].rfind("# ", 0) == 0) ++first;
    ASSERT_LT(first, lines.size());
    EXPECT_NE(out.str().find("# time base: 1 ms/div, 40 us per sample pair\n"), std::string::npos);
    EXPECT_NE(out.str().find("# CH2: ON, AC, 500 mV/div\n"), std::string::npos);
    EXPECT_NE(out.str().find("# instrument: Quarvix 2.01\n"), std::string::npos);
    EXPECT_EQ(lines[first], "block,time_s,ch1_V,ch2_V");
    // One line of column names and two blocks of rows, nothing more: the comments and names are
    // not repeated for the second block. It is an ASSERT because the loop below indexes lines by
    // row.
    ASSERT_EQ(lines.size(), first + 1 + 2 * static_cast<std::size_t>(qv::kPairsPerBlock));
    std::size_t row = first + 1;
    for (int k = 0; k < 2; ++k) {
        // Pair 0 holds the block's length bytes: the rows start at pair 1,
        // at time 0.
        for (int p = 1; p < qv::kBlockPairs; ++p, ++row) {
            // The first row of block 1 is "1,0.000000,-3.720,0.170" and the next
            // "1,0.000040,-3.440,0.140". row runs on through both blocks while the time starts
            // again from p.
            const std::string want = std::to_string(k + 1) + "," + MicrosecondsText(40LL * (p - 1)) + "," +
                                     VoltsText(40LL * blocks[k].channels[0].samples[p]) + "," +
                                     VoltsText(10LL * blocks[k].channels[1].samples[p]);
            ASSERT_EQ(lines[row], want) << "block " << k + 1 << " pair " << p;
        }
    }
}

// Through a x10 probe on CH1 and x100 on CH2 every volt of the table is at
// the tip, and the comments say so.
TEST(CliBlocks, ProbeFactorsWriteTheTipsVolts) {
    const qv::BlockStore block = MakeBlock(3);
    std::ostringstream out;
    // The factors are in channel order. A screen unit becomes 40 mV * 10 = 400 mV on CH1 and 10 mV
    // * 100 = 1000 mV on CH2, the multipliers used for the rows below.
    qv::BlockCsv csv("-", out, qv::ExportOptions{}, {10, 100});
    ASSERT_TRUE(csv.Block(1, block, qv::FrontPanel{}, qv::InstrumentIdentity{}));
    ASSERT_TRUE(csv.Finish());
    EXPECT_NE(out.str().find("# CH1: ON, DC, 2 V/div, probe x10 (20 V/div at its tip)\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("# CH2: ON, AC, 500 mV/div, probe x100 (50 V/div at its tip)\n"), std::string::npos);
    const std::vector<std::string> lines = Lines(out.str());
    std::size_t row = 0;
    while (row < lines.size() && lines[row].rfind("block,", 0) != 0) ++row;
    // Five rows must follow the column names before they are indexed.
    ASSERT_LT(row + 5, lines.size());
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(lines[row + static_cast<std::size_t>(p)],
                  "1," + MicrosecondsText(40LL * (p - 1)) + "," + VoltsText(400LL * block.channels[0].samples[p]) +
                      "," + VoltsText(1000LL * block.channels[1].samples[p]));
}

TEST(CliBlocks, AFileAppearsWholeOnlyWhenFinishedAndAFailureNamesIt) {
    qvtest::ScratchFolder folder("qv-cli-csv");
    const std::string path = folder.Path() + "/blocks.csv";
    // Must stay empty: with a real file name nothing may go to the stream.
    std::ostringstream unused;
    {
        qv::BlockCsv csv(path, unused);
        ASSERT_TRUE(csv.Block(1, MakeBlock(1), qv::FrontPanel{}, qv::InstrumentIdentity{}));
        // Nothing may stand under the final name between Block and Finish, so a reader cannot take
        // a partial table for a complete one.
        EXPECT_FALSE(std::ifstream(path).good()) << "a half-written table is visible";
        ASSERT_TRUE(csv.Finish());
    }
    std::ifstream in(path);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n1,0.000000,"), std::string::npos);
    EXPECT_TRUE(unused.str().empty());

    // The folder does not exist, so the first Block already reports the failure, and Finish after
    // it must fail too rather than report success.
    qv::BlockCsv bad(folder.Path() + "/no-such-folder/blocks.csv", unused);
    EXPECT_FALSE(bad.Block(1, MakeBlock(1), qv::FrontPanel{}, qv::InstrumentIdentity{}));
    EXPECT_NE(bad.Error().find("no-such-folder/blocks.csv"), std::string::npos) << bad.Error();
    EXPECT_FALSE(bad.Finish());
}

TEST(CliBlocks, MeasurementsThroughAProbeAreAtItsTip) {
    qv::BlockStore block = MakeBlock(0);
    block.channels[0].measurements.maximum = 1.5;
    block.channels[0].measurements.frequency = 1000.0;
    block.channels[1].measurements.maximum = 0.25;
    // CH1's maximum becomes 1.5 * 10 = 15 while its frequency stays 1000, since a probe scales
    // volts and not time. CH2 has factor 1, so its values stay and it gets no "probe" entry.
    const std::string json = qv::BlockMeasurementJson(2, block, qv::FrontPanel{}, {10, 1});
    EXPECT_NE(json.find("\"ch1\":{\"V/div\":\"20 V/div\",\"probe\":10,\"over_range\":false,\"Max\":15,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"Freq\":1000,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"ch2\":{\"V/div\":\"500 mV/div\",\"over_range\":false,\"Max\":0.25,"),
              std::string::npos)
        << json;
}

TEST(CliBlocks, MeasurementsAreThePanelsValuesAndNullWhereItShowsDashes) {
    qv::BlockStore block = MakeBlock(0);
    qv::ChannelMeasurements& m = block.channels[0].measurements;
    m.maximum = 1.5;
    m.minimum = -0.25;
    m.peakToPeak = 1.75;
    m.frequency = 1000.0;
    m.period = std::numeric_limits<double>::quiet_NaN();  // the panel shows "---"
    m.dutyCycle = 0.5;
    m.riseTime = 2.5e-6;
    m.overRange = true;
    qv::FrontPanel panel;
    panel.channels[1].on = false;  // no column on the panel

    const std::string json = qv::BlockMeasurementJson(7, block, panel);
    // The object is a single line without a line end of its own.
    EXPECT_EQ(json.find('\n'), std::string::npos);
    // rfind from position 0 asks whether the text starts with this, so the order of the keys is
    // checked as well. Without probe factors there is no "probe" entry.
    EXPECT_EQ(json.rfind("{\"block\":7,\"time_base\":\"1 ms/div\",\"ch1\":{\"V/div\":\"2 V/div\",\"over_range\":true,", 0),
              0u)
        << json;
    EXPECT_NE(json.find(",\"ch2\":null}"), std::string::npos) << json;
    for (int i = 0; i < qv::kMeasurementCount; ++i) {
        const auto which = static_cast<qv::Measurement>(i);
        const std::string key = std::string("\"") + qv::MeasurementLabel(which) + "\":";
        // CH2 is null as a whole here, so a label found in the text can belong to CH1 alone.
        const std::size_t at = json.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // A value ends at the next comma or closing brace; from "Max":1.5, this cuts out 1.5.
        const std::string value = json.substr(at + key.size(), json.find_first_of(",}", at + key.size()) - at - key.size());
        if (qv::FormatMeasurement(m, which) == "---") {
            EXPECT_EQ(value, "null") << key;
        } else {
            // Stops here on "null", which std::stod would answer with an exception.
            ASSERT_NE(value, "null") << key;
            // The tolerance is relative, as the values lie far apart: 0.01 for 1000 Hz, 2.5e-11
            // for a rise time of 2.5e-6 s. A value of 0 must match exactly.
            EXPECT_NEAR(std::stod(value), *qv::MeasurementValue(m, which), 1e-5 * std::fabs(*qv::MeasurementValue(m, which)))
                << key;
        }
    }
}

}  // namespace
