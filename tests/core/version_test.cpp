/*
 * Version_Text writes major.minor, adds " build N" only for a non-zero revision, then two spaces,
 * the word size and the build label. Its no-argument form takes the word size from sizeof(void*).
 */
#include "core/version.h"

#include <gtest/gtest.h>

TEST(Version_Text, ShowsRevisionOnlyWhenNotZero) {
    EXPECT_EQ(core::Version_Text(4, 3, 0, 64, "Build 1"), "4.3  64 bit Build 1");
    EXPECT_EQ(core::Version_Text(4, 3, 2, 32, "Build 1"), "4.3 build 2  32 bit Build 1");
}

TEST(Version_Text, StatesThisBuildsWordSize) {
    const std::string expected = sizeof(void*) == 8 ? "4.3  64 bit Build 1" : "4.3  32 bit Build 1";
    EXPECT_EQ(core::Version_Text(), expected);
}

TEST(Version_Lines, NameTheProgramTheVersionTheWordSizeAndTheLicence) {
    const std::string bits = sizeof(void*) == 8 ? "64" : "32";
    EXPECT_EQ(core::Version_Lines("markstow-cli"),
              "markstow-cli (Markstow) 4.3 Build 1\nA " + bits + "-bit build.\nLicense: see the README.");
}
