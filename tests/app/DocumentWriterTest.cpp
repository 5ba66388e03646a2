#include "app/DocumentWriter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;
using Corvantis::DocumentWriter;

namespace {
std::set<fs::path> listFolder(const fs::path& folder)
{
    std::set<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.insert(entry.path());
    return entries;
}
} // namespace

TEST(DocumentWriter, WritesSortedPrettyJsonWithoutFinalLineBreak)
{
    TempDir temp;
    const nlohmann::json document = {
        {"n", {1, 2}}, {"b", {{"z", 1}, {"a", nlohmann::json::array()}}}, {"a", "caf\xC3\xA9"}, {"f", 1.0}, {"g", 0.1},
    };
    ASSERT_TRUE(DocumentWriter::WriteJson(temp / "doc.json", document, 2));
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"),
              "{\n"
              "  \"a\": \"caf\xC3\xA9\",\n"
              "  \"b\": {\n"
              "    \"a\": [],\n"
              "    \"z\": 1\n"
              "  },\n"
              "  \"f\": 1.0,\n"
              "  \"g\": 0.1,\n"
              "  \"n\": [\n"
              "    1,\n"
              "    2\n"
              "  ]\n"
              "}");

    ASSERT_TRUE(DocumentWriter::WriteJson(temp / "deep.json", {{"k", {{"x", 1}}}}, 4));
    EXPECT_EQ(TempDir::ReadFile(temp / "deep.json"), "{\n    \"k\": {\n        \"x\": 1\n    }\n}");
}

TEST(DocumentWriter, ReplacesInvalidUtf8InsteadOfFailing)
{
    TempDir temp;
    const nlohmann::json document = {{"path", "caf\xE9"}};
    ASSERT_TRUE(DocumentWriter::WriteJson(temp / "doc.json", document, 2));
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), "{\n  \"path\": \"caf\xEF\xBF\xBD\"\n}");
}

TEST(DocumentWriter, RefusesNumbersThatAreNotFinite)
{
    TempDir temp;
    TempDir::WriteFile(temp / "doc.json", "{}");
    LogCapture log;
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const nlohmann::json document = {{"slots", {{{"uvScale", {{"x", 1.0}, {"y", bad}}}}}}};
        EXPECT_FALSE(DocumentWriter::WriteJson(temp / "doc.json", document, 2));
    }
    EXPECT_EQ(TempDir::ReadFile(temp / "doc.json"), "{}");
    // The line names the key, so a user can find the value at fault.
    EXPECT_EQ(log.Count("Failed to write " + (temp / "doc.json").string() +
                            ": the key \"slots/0/uvScale/y\" holds a number that is not finite",
                        4),
              3u);
    EXPECT_EQ(DocumentWriter::FindNonFinite({{"a", {1.0, 2.0}}, {"b", {{"c", std::nan("")}}}}), "b/c");
    EXPECT_EQ(DocumentWriter::FindNonFinite(HUGE_VAL), "");
    EXPECT_EQ(DocumentWriter::FindNonFinite({{"a", {1.0, "text", nullptr, 3}}}), std::nullopt);
}

TEST(DocumentWriter, ReplacementKeepsLinkAndPermissions)
{
    TempDir temp;
    TempDir::WriteFile(temp / "real/doc.txt", "old");
    fs::permissions(temp / "real/doc.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(temp / "real/doc.txt", temp / "doc.txt");

    ASSERT_TRUE(DocumentWriter::WriteText(temp / "doc.txt", "new\ntext"));
    EXPECT_TRUE(fs::is_symlink(temp / "doc.txt"));
    EXPECT_EQ(TempDir::ReadFile(temp / "real/doc.txt"), "new\ntext");
    EXPECT_EQ(fs::status(temp / "real/doc.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(listFolder(temp / "real").size(), 1u);
}

TEST(DocumentWriter, FailureIsReportedAndLeavesTheFolderAsItWas)
{
    struct Case {
        const char* name;
        std::function<fs::path(const TempDir&)> prepare;
    };
    const Case cases[] = {
        {"missing folder", [](const TempDir& temp) { return temp / "missing/doc.json"; }},
        {"a folder of that name",
         [](const TempDir& temp) {
             TempDir::WriteFile(temp / "doc.json/inside.txt", "kept");
             return temp / "doc.json";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path file = c.prepare(temp);
        const auto before = listFolder(temp.Path());
        LogCapture log;

        EXPECT_FALSE(DocumentWriter::WriteJson(file, {{"a", 1}}, 2));
        EXPECT_TRUE(log.Contains("Failed to write " + file.string(), spdlog::level::err));
        EXPECT_EQ(listFolder(temp.Path()), before);
    }
}
