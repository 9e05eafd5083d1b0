// The laid-out texts kept from render to render: the least recently used go
// first, what is kept never costs more than the budget, and a screen whose
// clock changes every frame keeps its other texts laid out once while the
// memory they take stops growing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "screen/PixelSurface.h"
#include "screen/TextCache.h"

namespace {

using qv::TextCache;
using qv::TextImage;

TextImage ImageOf(std::size_t bytes) {
    TextImage image;
    image.width = static_cast<int>(bytes);
    image.height = bytes ? 1 : 0;
    image.advance = image.width;
    image.coverage.assign(bytes, 255);
    return image;
}

// What one entry of `bytes` coverage and a short key costs, as the cache
// counts it.
std::size_t CostOfOne(std::size_t bytes) {
    TextCache probe(SIZE_MAX);
    probe.Insert("k", ImageOf(bytes));
    return probe.Bytes();
}

TEST(TextCache, FindsWhatWasKeptAndNothingElse) {
    TextCache cache;
    EXPECT_EQ(cache.Find("a"), nullptr);
    cache.Insert("a", ImageOf(10));
    const TextImage* a = cache.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(cache.Find("b"), nullptr);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST(TextCache, LetsTheLeastRecentlyUsedGoFirst) {
    const std::size_t one = CostOfOne(1000);
    TextCache cache(3 * one + one / 2);  // room for three
    cache.Insert("a", ImageOf(1000));
    cache.Insert("b", ImageOf(1000));
    cache.Insert("c", ImageOf(1000));
    EXPECT_EQ(cache.KeysByUse(), (std::vector<std::string>{"c", "b", "a"}));
    // Using "a" makes "b" the oldest: it goes when "d" comes.
    ASSERT_NE(cache.Find("a"), nullptr);
    EXPECT_EQ(cache.KeysByUse(), (std::vector<std::string>{"a", "c", "b"}));
    cache.Insert("d", ImageOf(1000));
    EXPECT_EQ(cache.KeysByUse(), (std::vector<std::string>{"d", "a", "c"}));
    EXPECT_EQ(cache.Find("b"), nullptr);
    // A large one pushes out as many of the oldest as it needs.
    cache.Insert("big", ImageOf(2000));
    EXPECT_EQ(cache.KeysByUse(), (std::vector<std::string>{"big", "d"}));
    EXPECT_LE(cache.Bytes(), cache.Budget());
}

TEST(TextCache, NeverCostsMoreThanItsBudget) {
    TextCache cache(64 * 1024);
    std::size_t most = 0;
    for (int i = 0; i < 20000; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "00:%02d:%02d.%d", i / 600 % 60, i / 10 % 60, i % 10);
        if (cache.Find(key)) continue;
        cache.Insert(key, ImageOf(static_cast<std::size_t>(50 + i % 700)));
        most = std::max(most, cache.Bytes());
    }
    EXPECT_LE(most, cache.Budget());
    // Filled, not emptied now and then.
    EXPECT_GT(cache.Bytes(), cache.Budget() - CostOfOne(750));
}

TEST(TextCache, KeepsAnImageLargerThanTheBudgetUntilTheNextComes) {
    TextCache cache(100);
    const TextImage& huge = cache.Insert("huge", ImageOf(5000));
    EXPECT_EQ(huge.coverage.size(), 5000u);
    EXPECT_EQ(cache.Count(), 1u);
    cache.Insert("small", ImageOf(1));
    EXPECT_EQ(cache.Find("huge"), nullptr);
    EXPECT_EQ(cache.Count(), 1u);
}

TEST(TextCache, CountsWhatTheImagesHoldAndForgetsAllOnClear) {
    TextCache cache;
    TextImage roomy = ImageOf(10);
    roomy.coverage.reserve(100000);  // given back before it is kept
    cache.Insert("a", std::move(roomy));
    EXPECT_LT(cache.Bytes(), CostOfOne(10) + 64);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(cache.Find("a"), nullptr);
}

class CountingText : public qv::TextRasteriser {
public:
    TextImage Rasterise(const qv::FontSpec& font, const std::string& text) override {
        ++layouts[text];
        TextImage image;
        image.width = image.advance = static_cast<int>(text.size()) * font.pointSize;
        image.height = 2 * font.pointSize;
        image.coverage.assign(static_cast<std::size_t>(image.width * image.height), 255);
        return image;
    }
    std::map<std::string, int> layouts;
};

// The recording screen: labels that stay and a clock that changes with every
// frame. The labels are laid out once however long it runs, and the kept
// images stop growing at the budget instead of piling up.
TEST(PixelSurface, AClockChangingEveryFrameNeitherEvictsTheScreensTextsNorGrowsWithoutEnd) {
    CountingText engine;
    qv::PixelSurface s(320, 240, &engine);
    s.SetFont(qv::FontSpec{"Sans", 12, false});
    const std::vector<std::string> labels = {"CH1 1V/div", "CH2 0.5V/div", "1ms/div", "REC", "Trig CH1 rising"};
    std::size_t most = 0;
    for (int frame = 0; frame < 30000; ++frame) {
        for (const std::string& label : labels) s.DrawText(label, 2, 2);
        char clock[32];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d.%02d", frame / 360000, frame / 6000 % 60, frame / 100 % 60,
                      frame % 100);
        s.DrawText(clock, 100, 2);
        most = std::max(most, s.Texts().Bytes());
    }
    for (const std::string& label : labels) EXPECT_EQ(engine.layouts[label], 1) << label;
    EXPECT_LE(most, qv::kTextCacheBytes);
    EXPECT_GT(s.Texts().Bytes(), qv::kTextCacheBytes / 2);
}

}  // namespace
