// The window's remembered place in the view options file: whole or not at
// all. A file holding only some of its lines (edited by hand, or cut short)
// reads as no place, the same options the file would be written with.
#include <gtest/gtest.h>

#include <string>

#include "settings/ViewOptions.h"

namespace {

using qv::DecodeViewOptions;
using qv::EncodeViewOptions;
using qv::ViewOptions;

TEST(ViewOptionsPlace, AWholePlaceIsReadBackAsWritten) {
    ViewOptions o;
    o.windowX = -20;
    o.windowY = 35;
    o.windowWidth = 1200;
    o.windowHeight = 800;
    o.windowMaximised = true;
    EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(o)), o);
}

TEST(ViewOptionsPlace, PartsOfAPlaceReadAsNone) {
    for (const char* text : {"window.height=2\n", "window.width=640\n", "window.width=640\nwindow.height=0\n",
                             "window.x=10\nwindow.y=20\n", "window.maximised=1\n",
                             "measurements=1\nwindow.x=5\nwindow.width=700\n"}) {
        const ViewOptions read = DecodeViewOptions(text);
        EXPECT_EQ(read.windowX, 0) << text;
        EXPECT_EQ(read.windowY, 0) << text;
        EXPECT_EQ(read.windowWidth, 0) << text;
        EXPECT_EQ(read.windowHeight, 0) << text;
        EXPECT_FALSE(read.windowMaximised) << text;
        // What is read is what would be written.
        EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(read)), read) << text;
    }
    // The other options on such a file stay.
    EXPECT_TRUE(DecodeViewOptions("measurements=1\nwindow.height=2\n").measurements);
}

}  // namespace
