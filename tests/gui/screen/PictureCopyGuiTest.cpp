// The copy of the screen's picture into a memory context, pixel for pixel,
// at widths that end a row anywhere within a step of four pixels and with a
// colour in every byte: into a bitmap of the picture's size (written in
// place) and into a larger one (the kept picture painted).
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "mainwindow/OrvelScreenPixels.h"

namespace {

qv::Rgb ColourAt(int x, int y) {
    return {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(x * 11 + y * 53 + 1),
            static_cast<std::uint8_t>(255 - x * 7 - y * 3)};
}

TEST(PictureCopyGui, EveryPixelArrivesAtEveryWidth) {
    struct Case {
        int width, height, spareX, spareY;
    };
    const Case cases[] = {{1, 1, 0, 0},  {5, 3, 0, 0},  {6, 2, 0, 0},  {7, 2, 0, 0},  {8, 1, 0, 0},
                          {9, 4, 0, 0},  {601, 3, 0, 0}, {7, 3, 5, 2},  {10, 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " into +" << c.spareX << ", +" << c.spareY);
        qv::ScreenPixels pixels(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) pixels.Surface().FillRectangle(x, y, 1, 1, ColourAt(x, y));
        wxBitmap bitmap(c.width + c.spareX, c.height + c.spareY);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            pixels.CopyTo(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        for (int y = 0; y < c.height + c.spareY; ++y)
            for (int x = 0; x < c.width + c.spareX; ++x) {
                const bool inside = x < c.width && y < c.height;
                const qv::Rgb want = inside ? ColourAt(x, y) : qv::Rgb{0, 0, 0};
                ASSERT_EQ(image.GetRed(x, y), want.r) << x << ", " << y;
                ASSERT_EQ(image.GetGreen(x, y), want.g) << x << ", " << y;
                ASSERT_EQ(image.GetBlue(x, y), want.b) << x << ", " << y;
            }
    }
}

}  // namespace
