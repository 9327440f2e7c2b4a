/*
 * Checks that asset names stay plain file names inside the root and that a missing file is
 * reported once however often it is read.
 */
#include "engine/base/assets.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

TEST(Assets, RefusesNamesThatLeaveTheFolder) {
    eng::assets::setRoot("/some/root");
    // Spaces are allowed; separators, ".." and an empty name are not.
    EXPECT_EQ(eng::assets::path("Tap Button.mp3").value(), "/some/root/Tap Button.mp3");
    for (const char* bad : {"../etc/passwd", "a/b.png", "..", "", "c\\d.png"}) {
        EXPECT_FALSE(eng::assets::path(bad).has_value()) << bad;
    }
}

TEST(Assets, MissingFileIsReportedOnce) {
    eng::log::setQuiet(true);
    eng::assets::setRoot("/nonexistent-folder");
    // Clears names left by earlier tests.
    eng::log::takeMissing();
    EXPECT_FALSE(eng::assets::read("nothing-here.png").has_value());
    EXPECT_FALSE(eng::assets::read("nothing-here.png").has_value());
    const auto missing = eng::log::takeMissing();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "nothing-here.png");
    eng::log::setQuiet(false);
}
