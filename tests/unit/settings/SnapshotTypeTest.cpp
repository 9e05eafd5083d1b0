// The names of saved files: the extension decides a snapshot's format in any
// case; a name without one gets the chosen filter's; a recorded log always
// ends in ".log".
#include "settings/SnapshotType.h"

#include <gtest/gtest.h>

namespace {

struct TargetCase {
    const char* path;
    qv::SnapshotType chosen;
    const char* saved;
    qv::SnapshotType type;
};

TEST(SnapshotTarget, TheNameDecidesAndANameWithoutAFormatGetsTheChosenOne) {
    const TargetCase cases[] = {
        {"/home/u/scope.jpg", qv::kSnapshotBmp, "/home/u/scope.jpg", qv::kSnapshotJpeg},
        {"/home/u/scope.JPG", qv::kSnapshotPng, "/home/u/scope.JPG", qv::kSnapshotJpeg},
        {"/home/u/scope.jpeg", qv::kSnapshotBmp, "/home/u/scope.jpeg", qv::kSnapshotJpeg},
        {"/home/u/scope.JpEg", qv::kSnapshotBmp, "/home/u/scope.JpEg", qv::kSnapshotJpeg},
        {"/home/u/scope.bmp", qv::kSnapshotJpeg, "/home/u/scope.bmp", qv::kSnapshotBmp},
        {"/home/u/scope.BMP", qv::kSnapshotJpeg, "/home/u/scope.BMP", qv::kSnapshotBmp},
        {"/home/u/scope.png", qv::kSnapshotJpeg, "/home/u/scope.png", qv::kSnapshotPng},
        {"/home/u/scope.PNG", qv::kSnapshotBmp, "/home/u/scope.PNG", qv::kSnapshotPng},
        // The last extension counts, wherever others stand.
        {"/home/u/a.jpg.bmp", qv::kSnapshotPng, "/home/u/a.jpg.bmp", qv::kSnapshotBmp},
        {"/home/u/a.bmp.jpg", qv::kSnapshotPng, "/home/u/a.bmp.jpg", qv::kSnapshotJpeg},
        // No extension: the chosen type's; "All files" (unnamed) is JPEG.
        {"/home/u/scope", qv::kSnapshotJpeg, "/home/u/scope.jpg", qv::kSnapshotJpeg},
        {"/home/u/scope", qv::kSnapshotBmp, "/home/u/scope.bmp", qv::kSnapshotBmp},
        {"/home/u/scope", qv::kSnapshotPng, "/home/u/scope.png", qv::kSnapshotPng},
        {"/home/u/scope", qv::kSnapshotUnnamed, "/home/u/scope.jpg", qv::kSnapshotJpeg},
        // An extension that names no picture format is kept, and the chosen one added.
        {"/home/u/scope.txt", qv::kSnapshotPng, "/home/u/scope.txt.png", qv::kSnapshotPng},
        {"/home/u/scope.", qv::kSnapshotBmp, "/home/u/scope..bmp", qv::kSnapshotBmp},
        // A dot in a folder's name is not an extension.
        {"/home/u.png/scope", qv::kSnapshotJpeg, "/home/u.png/scope.jpg", qv::kSnapshotJpeg},
    };
    for (const TargetCase& c : cases) {
        const qv::SnapshotTarget t = qv::SnapshotTargetFor(c.path, c.chosen);
        EXPECT_EQ(t.path, c.saved) << c.path;
        EXPECT_EQ(t.type, c.type) << c.path;
    }
}

TEST(SnapshotTarget, FiltersInTheDialogsOrder) {
    EXPECT_EQ(qv::SnapshotTypeForFilter(0), qv::kSnapshotJpeg);
    EXPECT_EQ(qv::SnapshotTypeForFilter(1), qv::kSnapshotBmp);
    EXPECT_EQ(qv::SnapshotTypeForFilter(2), qv::kSnapshotPng);
    EXPECT_EQ(qv::SnapshotTypeForFilter(3), qv::kSnapshotJpeg);  // "All files"
    EXPECT_EQ(qv::SnapshotTypeForFilter(-1), qv::kSnapshotJpeg);
    EXPECT_STREQ(qv::kSnapshotWildcard, "Jpeg format|*.jpg;*.jpeg|Windows bitmap|*.bmp|PNG image|*.png|All files|*.*");
}

TEST(LogPath, ARecordedLogAlwaysEndsInLog) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/home/u/rec1.log", "/home/u/rec1.log"}, {"/home/u/rec1.LOG", "/home/u/rec1.LOG"},
        {"/home/u/rec1", "/home/u/rec1.log"},     {"/home/u/rec1.jpg", "/home/u/rec1.jpg.log"},
        {"/home/u/x.log/rec", "/home/u/x.log/rec.log"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::LogPathFor(c.typed), c.saved) << c.typed;
}

// The name a save dialog proposes: one a second, sorted as the calendar
// is, and with nothing any file system refuses; the log's and picture's
// extensions still go on as they do on a typed name.
TEST(FreshFileName, NamesTheMomentAndTakesTheExtensionsOfTypedNames) {
    std::tm when{};
    when.tm_year = 2027 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 4;
    when.tm_hour = 21;
    when.tm_min = 30;
    when.tm_sec = 5;
    const std::string name = qv::FreshFileName(when);
    EXPECT_EQ(name, "Quarvix 2027-01-04 21-30-05");
    EXPECT_EQ(name.find_first_of(":/\\*?\"<>|"), std::string::npos);
    when.tm_sec = 6;
    EXPECT_LT(name, qv::FreshFileName(when));
    EXPECT_EQ(qv::LogPathFor("/home/u/" + name), "/home/u/" + name + ".log");
    EXPECT_EQ(qv::SnapshotTargetFor("/home/u/" + name, qv::kSnapshotPng).path, "/home/u/" + name + ".png");
}

}  // namespace
