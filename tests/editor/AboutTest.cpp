/*
 * Tests the About window without a real screen: the fixture opens the window, points its licence
 * splitter at a packages.json in a temporary folder, and runs frames through ImGuiHeadless with a
 * lambda that calls About::Draw. The About tab must show the name, tagline, contributors and a
 * 40-character commit id. The licence list must sort names by bytes, keep the first of two entries
 * with the same name, and follow rewrites of the file. A broken or missing file must show its
 * error while the last chosen text stays. The shipped res/packages.json must name the libraries in
 * use and pass the generator script's check.
 */
#include "editor/About.h"
#include "app/Application.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using Corvantis::GUI::About;
using Corvantis::GUI::AboutLicensesSplitter;

namespace {

class AboutTest : public testing::Test {
protected:
    // The path is set before any frame runs, so the first read of the licences already uses the
    // temporary file.
    void SetUp() override
    {
        about.open = true;
        about.licensesSplitter.file = licences / "packages.json";
    }

    // Two frames lay the window out so the tab can be found; two more frames after the click draw
    // the tab's list, so later lookups see its rows.
    void showLicences()
    {
        gui.Frames(2, frame);
        ASSERT_TRUE(gui.ClickItem(About::Title, "3rd Party Licenses", frame));
        gui.Frames(2, frame);
    }

    // One frame after the click, so the chosen licence's text is drawn before the caller checks
    // it.
    void select(const std::string& name)
    {
        ASSERT_TRUE(gui.ClickItem(About::Title, name, frame)) << name;
        gui.Frames(1, frame);
    }

    // The temporary folder is declared first, so it exists before SetUp builds the file path
    // inside it.
    TempDir licences;
    ImGuiHeadless gui;
    About about;
    // The lambda holds this fixture's pointer; it is only passed to gui calls made while the
    // fixture is alive.
    std::function<void()> frame = [this] { about.Draw(); };
};

} // namespace

TEST_F(AboutTest, AboutTabShowsNameTaglineContributorsAndCommit)
{
    DrawnText text(About::Title);
    gui.Frames(3, frame);
    for (const std::string& part :
         {std::string("Corvantis Engine"), std::string("A lightweight 2D game engine"), std::string("Contributors:"),
          About::Contributors().front(), "Commit: " + Application::Get().commitId})
        EXPECT_TRUE(text.Contains(part)) << part << " in " << text.Text();
    // A full git commit id is 40 characters long, so a shortened id would fail here.
    EXPECT_EQ(Application::Get().commitId.size(), 40u);
}

TEST_F(AboutTest, ListsLicencesByNameAndShowsTheChosenText)
{
    // The duplicate "zeta", the unknown "extra" key and the top-level "other" key are there on
    // purpose: the checks below expect the first zeta's text to win and the extra keys to do no
    // harm.
    TempDir::WriteFile(about.licensesSplitter.file, R"({"packages": [
        {"name": "zeta", "license": "Zeta licence"},
        {"name": "Alpha", "license": "Alpha licence"},
        {"name": "zeta", "license": "second zeta"},
        {"name": "beta", "license": "Beta licence", "extra": 1}], "other": true})");
    DrawnText text(About::Title);
    showLicences();
    EXPECT_TRUE(text.Contains("Select an item on the left")) << text.Text();
    // Byte order: capitals first.
    const auto alpha = gui.FindItem(About::Title, "Alpha");
    const auto beta = gui.FindItem(About::Title, "beta");
    const auto zeta = gui.FindItem(About::Title, "zeta");
    ASSERT_TRUE(alpha && beta && zeta);
    // Rows are compared by their top edge: Alpha above beta above zeta.
    EXPECT_LT(alpha->Min.y, beta->Min.y);
    EXPECT_LT(beta->Min.y, zeta->Min.y);

    select("zeta");
    EXPECT_TRUE(text.Contains("Zeta licence")) << text.Text();
    // Only the first entry named zeta is kept, so its second text never appears.
    EXPECT_FALSE(text.Contains("second zeta"));

    // Removed from the file while selected: the list follows the file.
    TempDir::WriteFile(about.licensesSplitter.file, R"({"packages": [{"name": "Alpha", "license": "A"}]})");
    // The write time is moved 2 seconds ahead so that it surely differs from the time the first
    // content had, and the window reads the file again.
    std::filesystem::last_write_time(about.licensesSplitter.file,
                                     std::filesystem::last_write_time(about.licensesSplitter.file) +
                                         std::chrono::seconds(2));
    gui.Frames(2, frame);
    // The selected zeta is gone from the new file, so the placeholder replaces its text, and
    // beta's row is gone from the list.
    EXPECT_TRUE(text.Contains("License text does not exist")) << text.Text();
    EXPECT_FALSE(gui.FindItem(About::Title, "beta"));
}

TEST_F(AboutTest, ABrokenFileShowsItsErrorAndKeepsTheLastGoodList)
{
    TempDir::WriteFile(about.licensesSplitter.file, R"({"packages": [{"name": "Alpha", "license": "Alpha text"}]})");
    DrawnText text(About::Title);
    showLicences();
    select("Alpha");
    // Each pair is a broken content and a word its read error must contain: an entry with no
    // license field, and text that is not JSON.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {R"({"packages": [{"name": "Alpha"}]})", "license"},
        {"{not json", "parse"},
    };
    for (const auto& [content, message] : broken) {
        TempDir::WriteFile(about.licensesSplitter.file, content);
        // Setting the time from now plus 5 seconds gives every pass a later write time than the
        // one before it.
        std::filesystem::last_write_time(about.licensesSplitter.file,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
        gui.Frames(2, frame);
        EXPECT_NE(about.licensesSplitter.readError.find(message), std::string::npos)
            << about.licensesSplitter.readError;
        EXPECT_TRUE(text.Contains(about.licensesSplitter.readError));
        EXPECT_FALSE(gui.FindItem(About::Title, "Alpha"));
        // While the error stands, no Alpha row can be found, yet the text chosen before the error
        // is still drawn.
        EXPECT_TRUE(text.Contains("Alpha text")) << text.Text();
    }
    std::filesystem::remove(about.licensesSplitter.file);
    gui.Frames(2, frame);
    EXPECT_TRUE(text.Contains("Failed to read licenses")) << text.Text();
    // Called directly, ReadLicenses throws for a missing file, and a JSON object with no packages
    // gives an empty result.
    EXPECT_THROW(AboutLicensesSplitter::ReadLicenses(licences / "missing.json"), std::runtime_error);
    TempDir::WriteFile(licences / "empty.json", "{}");
    EXPECT_TRUE(AboutLicensesSplitter::ReadLicenses(licences / "empty.json").empty());
}

// The shipped file: the libraries this build is made with, each with its licence
// names, generated from the Debian packages' copyright files and current.
TEST(AboutLicenceFile, ListsTheLibrariesInUseWithTheirLicencesAndIsCurrent)
{
    const auto licences =
        AboutLicensesSplitter::ReadLicenses(std::filesystem::path(CORVANTIS_SOURCE_DIR) / "res/packages.json");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Dear ImGui", "Expat"}, // GUI
        {"GLFW", "Zlib"}, // windowing
        {"nlohmann json", "Expat"}, // JSON
        {"stb (stb_image)", "public-domain or Expat"}, // images
        {"libgit2", "GPL-2 with linking exception"}, // git
        {"libzip", "BSD-3-Clause"}, // zip
        {"OpenAL Soft", "LGPL-2+"}, // audio
        {"WABT (WebAssembly interpreter)", "Apache-2.0"}, // WebAssembly
    };
    for (const auto& [name, licence] : expected) {
        ASSERT_TRUE(licences.count(name)) << name;
        // rfind with position 0 only matches at the start, so this checks that the text begins
        // with "License: " and the licence name.
        EXPECT_EQ(licences.at(name).license.rfind("License: " + licence, 0), 0u) << licences.at(name).license;
        EXPECT_GT(licences.at(name).license.size(), 300u) << name << ": the whole copyright text";
    }
    // Needs python3 on the path; the script's --check run exits 0 only when the generated file
    // matches what it would write now.
    const std::string command = "python3 " + std::string(CORVANTIS_SOURCE_DIR) + "/scripts/make-licenses.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "res/packages.json is stale: run scripts/make-licenses.py";
}
