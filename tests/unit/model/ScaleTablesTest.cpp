/*
 * Holds the time-base and V/div tables to their own labels: each label is parsed back into seconds
 * or volts and compared with the numbers stored beside it. Further tests check the relations
 * between entries, such as rising order, shared capture settings, the roll entries at the end and
 * the index where recording begins. Lookups outside the tables are covered too, where some
 * functions take the nearest entry and others report no selection. Settings store table indices,
 * so an entry moved or inserted changes what a stored index means, and several tests pin an index
 * to its label for that reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "dsp/Decoding.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {
namespace {

// Seconds per division a label names ("2,5 ms/div": 0.0025).
double LabelSeconds(const std::string& label) {
    std::string number = label.substr(0, label.find(' '));
    // strtod in the default locale stops at a comma and would read "2,5" as 2.
    for (char& c : number)
        if (c == ',') c = '.';
    const std::string unit = label.substr(label.find(' ') + 1);
    const double n = std::strtod(number.c_str(), nullptr);
    if (unit == "ns/div") return n * 1e-9;
    if (unit == "us/div") return n * 1e-6;
    if (unit == "ms/div") return n * 1e-3;
    // Records a failure without ending the test, so the remaining labels are still checked. A
    // label without a space also ends up here, as its whole text is taken for the unit.
    ADD_FAILURE() << "unit of " << label;
    return 0;
}

// Volts per division a label names ("500 mV/div": 0.5; "GND": 0).
double LabelVolts(const std::string& label) {
    // Must come before the parsing, since this label has neither number nor unit.
    if (label == "GND") return 0;
    const double n = std::strtod(label.c_str(), nullptr);
    const std::string unit = label.substr(label.find(' ') + 1);
    if (unit == "V/div") return n;
    if (unit == "mV/div") return n * 1e-3;
    ADD_FAILURE() << "unit of " << label;
    return 0;
}

TEST(TimeBaseTable, EachValueIsWhatItsLabelSays) {
    std::set<std::string> labels;
    for (int i = 0; i < kTimeBaseIndexCount; ++i) {
        const TimeBase& t = TimeBaseAt(i);
        // value counts steps of 10 ns: "250 us/div" is 25000.
        EXPECT_NEAR(t.value * 1e-8, LabelSeconds(t.label), 1e-15) << t.label;
        EXPECT_TRUE(labels.insert(t.label).second) << "twice: " << t.label;
        // Strictly rising, so a longer time per division always has the higher index.
        if (i > 0) {
            EXPECT_GT(t.value, TimeBaseAt(i - 1).value) << t.label;
        }
    }
}

// Outside roll, a captured pair (or, at a stretched time base, each of the
// points made from it) is the pixels per sample of one division's 50.
TEST(TimeBaseTable, CapturedPairsFillTheScreenAtTheLabelledRate) {
    for (int i = 0; i < kTimeBaseIndexCount; ++i) {
        const TimeBase& t = TimeBaseAt(i);
        if (t.roll) continue;
        // One captured pair is spread over stretch points. With 2 pixels per point a division of
        // 50 pixels holds 25 points, so at "1 ms/div" each point stands for 40 us.
        const double pointSeconds = t.pairSeconds / t.stretch;
        EXPECT_NEAR(pointSeconds, LabelSeconds(t.label) * t.livePixels / 50, 1e-15) << t.label;
    }
}

TEST(TimeBaseTable, StretchedTimeBasesAreCapturedAtFiveMicrosecondsPerDivision) {
    const TimeBase& captured = TimeBaseAt(4);
    // Everything below is compared with this entry, so the test stops here if index 4 is no longer
    // "5 us/div".
    ASSERT_STREQ(captured.label, "5 us/div");
    for (int i = 0; i < kTimeBaseIndexCount; ++i) {
        const TimeBase& t = TimeBaseAt(i);
        if (t.stretch == 1) continue;
        EXPECT_LT(t.value, captured.value) << t.label;
        EXPECT_EQ(t.timeCode, captured.timeCode) << t.label;
        EXPECT_EQ(t.pairSeconds, captured.pairSeconds) << t.label;
    }
}

TEST(TimeBaseTable, TimeCodesFollowTheIndexBetweenFiveMicrosecondsAndOneHundredMilliseconds) {
    // Indices 0 to 4 share code 4, from 5 to 17 the code equals the index, and the last entry
    // repeats 17.
    const int expected[kTimeBaseIndexCount] = {4, 4, 4, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 17};
    for (int i = 0; i < kTimeBaseIndexCount; ++i) EXPECT_EQ(TimeBaseAt(i).timeCode, expected[i]) << i;
    // Out-of-range indices take the first or the last entry here, unlike TimeBaseAt.
    EXPECT_EQ(NearestTimeBase(-5).timeCode, 4);
    EXPECT_EQ(NearestTimeBase(40).timeCode, 17);
}

TEST(TimeBaseTable, TheRollTimeBasesAreReadByScanAndFillTheScreenBeforeTheyWrap) {
    int rolls = 0;
    for (int i = 0; i < kTimeBaseIndexCount; ++i) {
        const TimeBase& t = TimeBaseAt(i);
        EXPECT_EQ(t.scan, t.roll) << t.label;
        if (!t.roll) continue;
        ++rolls;
        EXPECT_GT(t.recordStep, 0) << t.label;
        // The pairs across the screen, one every pairSeconds, span the ten
        // divisions the label names.
        EXPECT_NEAR(t.rollLimit * t.pairSeconds, t.value * 10e-9 * 10, 1e-9) << t.label;
    }
    EXPECT_EQ(rolls, 2);
    EXPECT_TRUE(TimeBaseAt(kTimeBaseIndexCount - 1).roll);
    EXPECT_TRUE(TimeBaseAt(kTimeBaseIndexCount - 2).roll);
}

TEST(TimeBaseTable, RecordingStartsAtOneIndexAndEveryLaterOneRecords) {
    bool recordable = false;
    for (int i = 0; i < kTimeBaseIndexCount; ++i) {
        const TimeBase& t = TimeBaseAt(i);
        // Once an entry has a record step, the next one must have one too. The lines after the
        // loop fix the start at index 12.
        if (recordable) {
            EXPECT_GT(t.recordStep, 0) << "a gap at " << t.label;
        }
        recordable = t.recordStep > 0;
    }
    EXPECT_STREQ(TimeBaseAt(12).label, "2,5 ms/div");
    EXPECT_EQ(TimeBaseAt(11).recordStep, 0);
    EXPECT_GT(TimeBaseAt(12).recordStep, 0);
}

TEST(TimeBaseTable, AnIndexOutsideTheTableReadsAsNoSelection) {
    // Just below, just above and far outside the table. The entry returned still has a stretch of
    // 1 and a value above zero, so calculations that divide by them keep working; the empty label
    // and IsTimeBaseIndex tell it apart.
    for (int index : {-1, kTimeBaseIndexCount, 1000}) {
        const TimeBase& t = TimeBaseAt(index);
        EXPECT_FALSE(IsTimeBaseIndex(index));
        EXPECT_STREQ(t.label, "") << index;
        EXPECT_EQ(t.value, 250000) << index;
        EXPECT_EQ(t.recordStep, 0) << index;
        EXPECT_EQ(t.stretch, 1) << index;
        EXPECT_FALSE(t.roll) << index;
        EXPECT_FALSE(t.scan) << index;
        EXPECT_EQ(t.livePixels, 2) << index;
    }
}

TEST(TimeBaseTable, DefaultsAreEntriesOfTheTable) {
    // Compared by label, so reordering a table without adjusting these constants fails here.
    EXPECT_STREQ(TimeBaseAt(kDefaultTimeBase).label, "250 us/div");
    EXPECT_STREQ(TimeBaseAt(kZeroCalibrationTimeBase).label, "1 ms/div");
    EXPECT_STREQ(NearestVoltsScale(kDefaultVolts).label, "2 V/div");
    EXPECT_STREQ(NearestVoltsScale(kVoltsGnd).label, "GND");
}

TEST(VoltsTable, EachScaleIsWhatItsLabelSays) {
    for (int i = 0; i < kVoltsIndexCount; ++i) {
        const VoltsScale& v = NearestVoltsScale(i);
        EXPECT_NEAR(v.voltsPerDiv, LabelVolts(v.label), 1e-12) << v.label;
        // The slot indexes a channel's zero offsets, so it must lie inside that array for every
        // scale, GND included.
        EXPECT_GE(v.zeroSlot, 0) << v.label;
        EXPECT_LT(v.zeroSlot, kZeroOffsetCount) << v.label;
        if (i > 0) {
            EXPECT_GT(v.gainCode, NearestVoltsScale(i - 1).gainCode) << v.label;
        }
    }
}

TEST(VoltsTable, AnIndexOutsideTheTableIsReadAsTheNearestScaleButHasNoVolts) {
    // The nearest scale always gives a usable entry, while VoltsPerDiv answers 0 for the same
    // index. A caller that must notice a bad index cannot rely on the first.
    EXPECT_STREQ(NearestVoltsScale(-1).label, "5 V/div");
    EXPECT_STREQ(NearestVoltsScale(kVoltsIndexCount).label, "GND");
    EXPECT_EQ(VoltsPerDiv(-1), 0);
    EXPECT_EQ(VoltsPerDiv(kVoltsIndexCount), 0);
    EXPECT_EQ(VoltsPerDiv(0), 5);
    EXPECT_FALSE(IsVoltsIndex(-1));
    EXPECT_TRUE(IsVoltsIndex(kVoltsGnd));
}

}  // namespace
}  // namespace qv
