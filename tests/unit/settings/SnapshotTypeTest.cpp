#include "settings/SnapshotType.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* path;
    qv::SnapshotType type;
};

class SnapshotTypeRule : public ::testing::TestWithParam<PathCase> {};

TEST_P(SnapshotTypeRule, PathChoosesTheFormat) {
    EXPECT_EQ(qv::SnapshotTypeForPath(GetParam().path), GetParam().type) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SnapshotTypeRule,
    ::testing::Values(PathCase{"/home/u/scope.jpg", qv::kSnapshotJpeg},
                      PathCase{"/home/u/scope.bmp", qv::kSnapshotBmp},
                      PathCase{"/home/u/scope.JPG", qv::kSnapshotUnnamed},
                      PathCase{"/home/u/scope.BMP", qv::kSnapshotUnnamed},
                      PathCase{"/home/u/scope.png", qv::kSnapshotUnnamed},
                      PathCase{"/home/u/a.jpg.bmp", qv::kSnapshotBmp},
                      PathCase{"/home/u/a.bmp.jpg", qv::kSnapshotBmp},
                      PathCase{"/home/u/scope.jpeg", qv::kSnapshotUnnamed},
                      PathCase{"scope", qv::kSnapshotUnnamed},
                      PathCase{"", qv::kSnapshotUnnamed}));

TEST(SnapshotType, OnlyTheJpegTypeIsWrittenAsJpeg) {
    EXPECT_TRUE(qv::SnapshotIsJpeg(qv::kSnapshotJpeg));
    EXPECT_FALSE(qv::SnapshotIsJpeg(qv::kSnapshotBmp));
    EXPECT_FALSE(qv::SnapshotIsJpeg(qv::kSnapshotUnnamed));
    EXPECT_FALSE(qv::SnapshotIsJpeg(7));
}

}  // namespace
