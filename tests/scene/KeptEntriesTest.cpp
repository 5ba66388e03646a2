#include "scene/KeptEntries.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Corvantis::Project::KeptEntries;
using nlohmann::json;

// Kept entries go back where they were read, among whatever the list holds now.
TEST(KeptEntries, EntriesGoBackToTheirPlaces)
{
    KeptEntries kept;
    EXPECT_EQ(kept.MergeInto(json::array({"a"})), json::array({"a"}));
    EXPECT_EQ(kept.MergeInto(nullptr), nullptr);

    // Read as [x, a, y, b, z]: x, y and z could not be used. Kept out of order.
    kept.Keep(4, "z");
    kept.Keep(0, "x");
    kept.Keep(2, "y");
    EXPECT_EQ(kept.Size(), 3u);
    EXPECT_EQ(kept.MergeInto(json::array({"a", "b"})), json::array({"x", "a", "y", "b", "z"}));
    // A list that grew keeps its new entries after the kept ones' places.
    EXPECT_EQ(kept.MergeInto(json::array({"a", "b", "c"})), json::array({"x", "a", "y", "b", "z", "c"}));
    // One that shrank gets the rest at its end, in their order.
    EXPECT_EQ(kept.MergeInto(json::array()), json::array({"x", "y", "z"}));
    EXPECT_EQ(kept.MergeInto(nullptr), json::array({"x", "y", "z"}));
}
