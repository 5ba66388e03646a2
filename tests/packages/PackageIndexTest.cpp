#include "packages/PackageIndex.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Corvantis::Packages::Package;
using Corvantis::Packages::PackageIndex;

namespace {

Package package(const std::string& name, const std::string& repo, std::vector<std::string> keywords,
                std::vector<std::string> authors = {"Ada"})
{
    return Package(name, repo, std::move(authors), std::move(keywords), "/db/" + repo + "/tools/" + name);
}

std::vector<std::string> namesOf(const std::vector<const Package*>& found)
{
    std::vector<std::string> names;
    for (const Package* entry : found)
        names.push_back(entry->name);
    return names;
}

class PackageIndexSearch : public testing::Test {
protected:
    void SetUp() override
    {
        index.Merge({
            package("sprite-tools", "main", {"sprites", "2d", "tools"}),
            package("audio-mixer", "main", {"audio", "mixing"}),
            package("tilemap-kit", "main", {"tilemap", "2d"}),
            package("Physics", "extra", {"Physics", "rigid-bodies"}),
        });
    }
    PackageIndex index;
};

} // namespace

TEST_F(PackageIndexSearch, FindsPackagesHavingAKeywordThatContainsAWord)
{
    struct Case {
        const char* query;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"", {"Physics", "audio-mixer", "sprite-tools", "tilemap-kit"}},
        {"   ", {"Physics", "audio-mixer", "sprite-tools", "tilemap-kit"}},
        {"audio", {"audio-mixer"}},
        {"2d", {"sprite-tools", "tilemap-kit"}},
        {"mix", {"audio-mixer"}}, // part of a keyword
        {"audio tilemap", {"audio-mixer", "tilemap-kit"}}, // either word
        {"  sprites\t2d  ", {"sprite-tools", "tilemap-kit"}},
        {"AUDIO", {}}, // case counts
        {"physics", {}}, // nor the other way round
        {"Phys", {"Physics"}},
        {"mixing-desk", {}}, // longer than any keyword
        {"sprite-tools", {}}, // names are not searched
        {"s\xff", {}},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(namesOf(index.Search(entry.query)), entry.expected) << "query \"" << entry.query << "\"";
}

TEST_F(PackageIndexSearch, AMatchNeverSpansTwoKeywords)
{
    // "tools" followed by "2d" must not be found as "ls2"; neither "sprites2" across the boundary.
    EXPECT_TRUE(index.Search("ls2").empty());
    EXPECT_TRUE(index.Search("sprites2d").empty());
}

TEST(PackageIndex, ALaterPackageOfTheSameNameWinsAndBothKeepTheirKeywords)
{
    PackageIndex index;
    index.Merge({package("shared", "first", {"old"}, {"First Author"}), package("alone", "first", {"old"})});
    index.Merge({package("shared", "second", {"new"}, {})});

    ASSERT_EQ(index.Packages().size(), 2u);
    const Package& shared = index.Packages().at("shared");
    EXPECT_EQ(shared.repo, "second");
    EXPECT_TRUE(shared.authors.empty());
    EXPECT_EQ(index.Keywords().at("old"), (std::vector<std::string>{"shared", "alone"}));
    EXPECT_EQ(index.Keywords().at("new"), (std::vector<std::string>{"shared"}));
    // Both keywords lead to the one package now stored under the name.
    EXPECT_EQ(namesOf(index.Search("old new")), (std::vector<std::string>{"alone", "shared"}));

    index.Clear();
    EXPECT_TRUE(index.Empty());
    EXPECT_TRUE(index.Keywords().empty());
    EXPECT_TRUE(index.Search("").empty());
}

TEST(PackageIndex, WritesTheIndexDocumentAndListsUnmarkedCopiesInNameOrder)
{
    PackageIndex index;
    Package marked = package("b-pack", "repo", {"x", "y"});
    marked.marked = true;
    index.Merge({marked, package("a-pack", "repo", {"x"}, {})});

    const nlohmann::json expected = nlohmann::json::parse(R"({
        "index": {"x": ["b-pack", "a-pack"], "y": ["b-pack"]},
        "windows": {
            "a-pack": {"Authors": [], "Keywords": ["x"], "Name": "a-pack", "Repo": "repo"},
            "b-pack": {"Authors": ["Ada"], "Keywords": ["x", "y"], "Name": "b-pack", "Repo": "repo"}
        }
    })");
    const std::string text = index.ToJsonText();
    EXPECT_EQ(nlohmann::json::parse(text), expected);
    EXPECT_EQ(text, expected.dump()); // compact, keys sorted
    EXPECT_EQ(nlohmann::json::parse(text)["windows"]["b-pack"], nlohmann::json(marked));

    const std::vector<Package> list = index.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "a-pack");
    EXPECT_EQ(list[1].name, "b-pack");
    EXPECT_FALSE(list[1].marked);
    EXPECT_EQ(list[1].folder, "/db/repo/tools/b-pack");
}

TEST(PackageIndex, TheIndexDocumentEscapesWhatJsonMust)
{
    PackageIndex index;
    const std::string awkward = "quote\" back\\slash\nline\ttab\x01\x1f caf\xc3\xa9 %s";
    index.Merge({package(awkward, "r\"epo", {awkward, "plain"}, {awkward})});
    const std::string text = index.ToJsonText();
    const nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["index"][awkward], nlohmann::json({awkward}));
    EXPECT_EQ(parsed["windows"][awkward]["Name"], awkward);
    EXPECT_EQ(parsed["windows"][awkward]["Repo"], "r\"epo");
    EXPECT_EQ(text, parsed.dump());
}
