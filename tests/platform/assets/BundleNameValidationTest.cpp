/*
 * Checks the two steps a bundle name goes through: Normalise rewrites a given name to lower case
 * with underscores, and Validate accepts or refuses a name as it stands, without repairing it.
 */
#include <gtest/gtest.h>

#include "platform/assets/BundleName.h"

namespace {

TEST(BundleNameValidationTest, NormalisesToLowerCaseWithUnderscoresForSpaces) {
    struct Case {
        const char* given;
        const char* normalised;
    };
    const Case CASES[] = {
        {"Textures/Sprites/LoadUI", "textures/sprites/loadui"},
        {"Standard Assets/Effects/Projectors", "standard_assets/effects/projectors"},
        {"Scenes/V2/Home_scene", "scenes/v2/home_scene"},
        {"Audio/Effect/Click", "audio/effect/click"},
        {"already/normal", "already/normal"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(BundleName::Normalise(c.given), c.normalised);
        // Ties the two steps together: what Normalise returns for these names must need no further
        // change to be valid.
        EXPECT_TRUE(BundleName::Validate(BundleName::Normalise(c.given)));
    }
}

TEST(BundleNameValidationTest, AcceptsOnlySafeNormalisedNames) {
    for (const char* name : {"fonts", "textures/configs/comment", "avatar/material/female_01_body", "a-b.c+d@e"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(BundleName::Validate(name));
    }
    const std::string tooLong(BundleName::MAX_LENGTH + 1, 'a');
    // The NUL case passes its length of 4, since a string built from the bare literal would end
    // before the NUL. The names android and md5.json are refused even though their characters are
    // acceptable elsewhere.
    for (const std::string& name :
         {std::string(""), std::string("Fonts"), std::string("with space"), std::string("/absolute"),
          std::string("trailing/"), std::string("double//slash"), std::string("../escape"), std::string("a/./b"),
          std::string("a/.."), std::string("back\\slash"), std::string("colon:"), std::string("nul\0", 4),
          std::string("android"), std::string("md5.json"), tooLong}) {
        SCOPED_TRACE(name);
        Result<void> valid = BundleName::Validate(name);
        ASSERT_FALSE(valid);
        EXPECT_EQ(valid.error().kind, Error::Kind::BadData);
    }
}

} // namespace
