// Names made from outside text must name one plain file on every platform.
#include <gtest/gtest.h>

#include <string>

#include "platform/FileFolders.h"

namespace {

TEST(PortableFileName, NamesSomePlatformForbidsAreRefused) {
    // The embedded NUL needs its length given, since a plain literal would end after the first
    // letter. The literal after \x1f is split because b is a hex digit and would join the escape.
    const std::string refused[] = {
        "", ".", "..", "a:b", "a<b", "a>b", "a\"b", "a/b", "a\\b", "a|b", "a?b", "a*b",
        std::string("a\0b", 3), "a\x01", "a\x1f" "b", "a\x7f", "tab\there", "ends in a dot.", "ends in a space ",
        "CON", "con", "PRN", "aux", "Nul", "nul.txt", "NUL.tar.gz", "nul .txt", "COM1", "com9.cal", "COM0",
        "Lpt1", "LPT9.x", "COM\xC2\xB9", "lpt\xC2\xB3.cal",
    };
    for (const std::string& name : refused) EXPECT_FALSE(qv::IsPortableFileName(name)) << name;
}

TEST(PortableFileName, OrdinaryNamesAndNamesThatOnlyLookReservedAreKept) {
    // The bytes C2 B4 are an acute accent in UTF-8, close to the superscript digits refused after
    // COM and LPT but no digit.
    const char* kept[] = {
        "ABCDEFG-HIJKLMNOPQRSTU.cal", "Quarvix.cfg", "CONSOLE", "COM10", "LPT", "con-x.cal", "NULL.txt",
        "xCON", "a.b.c", ".hidden", "caf\xC3\xA9.log", "COM\xC2\xB4",
    };
    for (const char* name : kept) EXPECT_TRUE(qv::IsPortableFileName(name)) << name;
}

}  // namespace
