/*
 * Drives the version-control window headlessly, frame by frame, against real Git working copies,
 * and checks what it lists and what its diff viewer shows. Each test opens a project at a
 * repository root through the Application singleton, lets the window finish its status read with
 * settle(), then clicks entries and reads back both the window's public fields and the text drawn.
 * Line colours in the viewer are read from the vertices of glyphs drawn in white, red or green.
 * SetUp makes the normal text colour grey so it never matches one of these. TearDown clears the
 * project so no test inherits the last repository.
 */
#include "packages/VersionControl.h"
#include "app/Application.h"
#include "scene/project/Project.h"
#include "support/DrawnText.h"
#include "support/GitWorkingCopy.h"
#include "support/ImGuiHeadless.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Corvantis::GUI::VersionControl;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// These are the three line colours the viewer is expected to use; columnColours keeps only
// vertices of exactly these values and skips every other colour, including the grey set in SetUp.
const ImU32 white = IM_COL32(255, 255, 255, 255);
const ImU32 red = IM_COL32(255, 0, 0, 255);
const ImU32 green = IM_COL32(0, 255, 0, 255);

class VersionControlWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Anything but the line colours, so that glyphs of the lines can be told apart.
        ImGui::GetStyle().Colors[ImGuiCol_Text] = ImVec4(0.5f, 0.5f, 0.5f, 1.0f);
        // The window starts open in every test, so the list is drawn from the first frame without
        // a click on a menu.
        window.open = true;
        // Built before any test captures the log: its start-up lines are not the window's.
        Application::Get();
    }
    // Clearing the project keeps the Application singleton from carrying one test's repository
    // into the next.
    void TearDown() override { Application::Get().SetProject(nullptr); }

    // The project file sits directly in the repository root, which is the folder the tests expect
    // the window to scan; the file itself is never written here.
    static void openProject(const std::filesystem::path& root)
    {
        Application::Get().SetProject(std::make_shared<Corvantis::Project::Project>(root / "project.corvantis"));
    }

    // Frames until the status read that the first one asked for is shown.
    void settle()
    {
        gui.Frame(draw);
        // Without this wait the following frames could run before the background read ends and
        // show an empty or stale list.
        window.WaitForStatus();
        gui.Frames(2, draw);
    }

    bool clickFile(const GitWorkingCopy& repo, const std::string& path)
    {
        // Entries are found by the ImGui id "##" plus the full path, so no label text has to
        // match; the two frames after the click let the selection open and draw the viewer before
        // the caller inspects it.
        const bool clicked = gui.ClickItem(VersionControl::Title, "##" + (repo / path).string(), draw);
        gui.Frames(2, draw);
        return clicked;
    }

    // The colour of each line shown in one column of the diff viewer (0 HEAD,
    // 1 LOCAL), top to bottom, read from the glyphs drawn in the line colours.
    std::vector<ImU32> columnColours(int column) const
    {
        struct Glyph {
            float y;
            ImU32 colour;
        };
        std::vector<Glyph> glyphs;
        // The viewer's child windows are named with the viewer title, a slash and more; rfind at
        // position 0 is a prefix test.
        for (const ImGuiWindow* child : gui.Context()->Windows) {
            if (std::string(child->Name).rfind(std::string(VersionControl::DiffViewerTitle) + "/", 0) != 0)
                continue;
            // Glyphs left of the child's horizontal midpoint belong to the HEAD column, the others
            // to LOCAL.
            const float split = child->Pos.x + child->Size.x / 2.0f;
            std::vector<ImDrawVert> quad;
            // Each glyph is a quad of four vertices in one colour, so four line-coloured vertices
            // in a row make one glyph; vertices 0 and 2 are opposite corners, and their mean is
            // its centre, e.g. x 10 and 18 give 14.
            for (const ImDrawVert& vertex : child->DrawList->VtxBuffer) {
                if (vertex.col != white && vertex.col != red && vertex.col != green)
                    continue;
                quad.push_back(vertex);
                if (quad.size() < 4)
                    continue;
                const float x = (quad[0].pos.x + quad[2].pos.x) / 2.0f;
                // True when the glyph's side matches the column asked for: left with 0, right with
                // 1.
                if ((x < split) == (column == 0))
                    glyphs.push_back({(quad[0].pos.y + quad[2].pos.y) / 2.0f, quad[0].col});
                quad.clear();
            }
        }
        // After sorting by height, a glyph more than half a font height below the current row's
        // first glyph opens a new row, which takes that glyph's colour; e.g. with font size 13,
        // glyphs at y 10, 11 and 25 give two rows, since 1 < 6.5 and 15 > 6.5.
        std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.y < b.y; });
        std::vector<ImU32> rows;
        // Starting far above any glyph makes the first glyph always open a row.
        float rowY = -1000.0f;
        for (const Glyph& glyph : glyphs) {
            if (glyph.y - rowY > ImGui::GetFontSize() / 2.0f) {
                rows.push_back(glyph.colour);
                rowY = glyph.y;
            }
        }
        return rows;
    }

    ImGuiHeadless gui{1600.0f, 900.0f};
    DrawnText listText{VersionControl::Title};
    DrawnText viewerText{VersionControl::DiffViewerTitle};
    VersionControl window;
    std::function<void()> draw = [this] {
        // ImGuiCond_FirstUseEver places the window at the origin only the first time, so a later
        // click frame does not move it.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_FirstUseEver);
        window.Draw();
    };
};

} // namespace

// Without a project, and for a plain folder, the list stays empty and no line is logged, so a
// folder that is no repository is not reported as an error.
TEST_F(VersionControlWindowTest, StaysEmptyWithoutAProjectOrForAFolderThatIsNoRepository)
{
    LogCapture log;
    gui.Frames(3, draw);
    EXPECT_EQ(listText.Text(), "");

    TempDir plain;
    TempDir::WriteFile(plain / "notes.txt", "text\n");
    openProject(plain.Path());
    gui.Frames(3, draw);
    EXPECT_EQ(listText.Text(), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(VersionControlWindowTest, ACleanWorkingTreeHasNoModifiedFiles)
{
    GitWorkingCopy repo;
    repo.Write("notes.txt", "text\n");
    repo.CommitAll();
    openProject(repo.Path());
    settle();
    EXPECT_THAT(listText.Text(), HasSubstr("No modified files."));
}

TEST_F(VersionControlWindowTest, AStatusThatCannotBeReadIsNotShownAsACleanTree)
{
    GitWorkingCopy repo;
    repo.Write("notes.txt", "text\n");
    repo.CommitAll();
    repo.Write("notes.txt", "edited\n");
    // A broken index lets the repository open but makes the status read fail; the window must then
    // show the error text rather than "No modified files.".
    TempDir::WriteFile(repo / ".git/index", "DIRC but not an index");
    openProject(repo.Path());
    // Capture starts after the project is opened, so exactly one status error line belongs to the
    // window.
    LogCapture log;
    settle();
    EXPECT_THAT(listText.Text(), HasSubstr("could not be read; see the log"));
    EXPECT_THAT(listText.Text(), Not(HasSubstr("No modified files.")));
    EXPECT_EQ(log.Count("Failed to get status list for repository: ", 4), 1u);
}

TEST_F(VersionControlWindowTest, ListsChangedFilesUnderTheProjectRoot)
{
    GitWorkingCopy repo;
    repo.Write("notes.txt", "text\n");
    repo.Write("assets/levels/one.txt", "level\n");
    repo.CommitAll();
    repo.Write("notes.txt", "edited\n");
    repo.Write("assets/levels/one.txt", "edited\n");
    repo.Write("staged-new.txt", "new\n");
    repo.Git({"add", "staged-new.txt"});
    repo.Write("untracked.txt", "?\n");
    openProject(repo.Path());
    settle();

    std::vector<std::string> expected{(repo / "assets/levels/one.txt").string(), (repo / "notes.txt").string(),
                                      (repo / "staged-new.txt").string()};
    // The list order is not part of the contract, so it is sorted first; entries are full paths
    // under the repository root.
    std::vector<std::string> listed = window.modifiedFiles;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    for (const std::string& file : expected)
        EXPECT_THAT(listText.Text(), HasSubstr(file));
    EXPECT_THAT(listText.Text(), Not(HasSubstr("untracked.txt")));

    // Staged as new, with no working-tree change: listed, but nothing to open.
    ASSERT_TRUE(clickFile(repo, "staged-new.txt"));
    // A file that is only staged has no working-tree change, so selecting it opens no diff.
    EXPECT_EQ(window.selectedFile, (repo / "staged-new.txt").string());
    EXPECT_FALSE(window.diffOpen);
}

TEST_F(VersionControlWindowTest, AStagedMoveListsBothPathsAndOpensOnlyWhatChangedOnDisk)
{
    const std::string text = "one\ntwo\nthree\nfour\nfive\n";
    GitWorkingCopy repo;
    repo.Write("assets/old.txt", text);
    repo.Write("level.txt", text);
    repo.CommitAll();
    repo.Git({"mv", "assets/old.txt", "assets/new.txt"});
    // Moved, then edited on disk: the new path has a working-tree change.
    repo.Git({"mv", "level.txt", "level-2.txt"});
    repo.Write("level-2.txt", text + "six\n");
    openProject(repo.Path());
    settle();

    std::vector<std::string> listed = window.modifiedFiles;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed,
              (std::vector<std::string>{(repo / "assets/new.txt").string(), (repo / "assets/old.txt").string(),
                                        (repo / "level-2.txt").string(), (repo / "level.txt").string()}));
    for (const std::string& file : listed)
        EXPECT_THAT(listText.Text(), HasSubstr(file));

    // Staged only: listed, nothing to open, nothing to complain about.
    LogCapture log;
    for (const char* path : {"assets/old.txt", "assets/new.txt", "level.txt"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(clickFile(repo, path));
        EXPECT_EQ(window.selectedFile, (repo / path).string());
        EXPECT_FALSE(window.diffOpen);
    }
    // Selecting staged-only entries logs nothing at all.
    EXPECT_TRUE(log.Lines().empty());

    // The edited new path has no HEAD version under its name: only its staged copy.
    ASSERT_TRUE(clickFile(repo, "level-2.txt"));
    ASSERT_TRUE(window.diffOpen);
    // Looking up HEAD by the new name fails and is logged, so the HEAD column stays empty; LOCAL
    // holds the five-line staged copy, not the six-line copy on disk, all green with nothing to
    // compare against.
    EXPECT_TRUE(log.Contains("Failed to get file from tree: ", 4));
    EXPECT_THAT(window.localLines.lines, ElementsAre("one", "two", "three", "four", "five"));
    EXPECT_TRUE(columnColours(0).empty());
    EXPECT_THAT(columnColours(1), ElementsAre(green, green, green, green, green));
}

TEST_F(VersionControlWindowTest, AnUnstagedEditShowsHeadAndTheStagedCopyAlike)
{
    GitWorkingCopy repo;
    repo.Write("notes.txt", "alpha\nbeta\n");
    repo.CommitAll();
    repo.Write("notes.txt", "alpha\nbeta\ngamma\n");
    openProject(repo.Path());
    settle();

    ASSERT_TRUE(clickFile(repo, "notes.txt"));
    ASSERT_TRUE(window.diffOpen);
    // LOCAL shows the index copy, which equals HEAD here, so both hold two lines, all white; the
    // unstaged third line is not shown.
    EXPECT_THAT(window.headLines.lines, ElementsAre("alpha", "beta"));
    EXPECT_THAT(window.localLines.lines, ElementsAre("alpha", "beta"));
    EXPECT_THAT(viewerText.Text(), HasSubstr("HEAD"));
    EXPECT_THAT(viewerText.Text(), HasSubstr("LOCAL"));
    EXPECT_THAT(columnColours(0), ElementsAre(white, white));
    EXPECT_THAT(columnColours(1), ElementsAre(white, white));

    ASSERT_TRUE(gui.ClickItem(VersionControl::DiffViewerTitle, "Close", draw));
    EXPECT_FALSE(window.diffOpen);
    gui.Frame(draw);
    // The Close button clears diffOpen at once; ImGui marks the viewer window inactive only after
    // one more frame without it.
    EXPECT_FALSE(gui.FindWindow(VersionControl::DiffViewerTitle)->Active);
}

TEST_F(VersionControlWindowTest, StagedChangesAreColouredLineByLine)
{
    GitWorkingCopy repo;
    repo.Write("assets/levels/one.txt", "alpha\nbeta\n");
    repo.CommitAll();
    repo.Write("assets/levels/one.txt", "alpha\nbeat\ngamma\ndelta\n");
    repo.Git({"add", "assets/levels/one.txt"});
    repo.Write("assets/levels/one.txt", "alpha\nbeat\ngamma\ndelta\nepsilon\n");
    openProject(repo.Path());
    settle();

    ASSERT_TRUE(clickFile(repo, "assets/levels/one.txt"));
    ASSERT_TRUE(window.diffOpen);
    EXPECT_THAT(window.headLines.lines, ElementsAre("alpha", "beta"));
    // LOCAL is the four-line staged copy; the fifth line exists only on disk.
    EXPECT_THAT(window.localLines.lines, ElementsAre("alpha", "beat", "gamma", "delta"));
    // Lines are compared by position: the changed line is red in HEAD and green in
    // LOCAL, the two extra lines green beside empty HEAD cells.
    EXPECT_THAT(columnColours(0), ElementsAre(white, red));
    EXPECT_THAT(columnColours(1), ElementsAre(white, green, green, green));
}

TEST_F(VersionControlWindowTest, AFileNewInTheIndexAndEditedShowsOnlyItsStagedCopy)
{
    GitWorkingCopy repo;
    repo.Write("notes.txt", "text\n");
    repo.CommitAll();
    repo.Write("fresh.txt", "one\ntwo\n");
    repo.Git({"add", "fresh.txt"});
    repo.Write("fresh.txt", "one\ntwo\nthree\n");
    openProject(repo.Path());
    settle();

    LogCapture log;
    ASSERT_TRUE(clickFile(repo, "fresh.txt"));
    ASSERT_TRUE(window.diffOpen);
    // The file has no HEAD entry, so the lookup fails and is logged and HEAD is empty; LOCAL shows
    // the two staged lines, not the three on disk.
    EXPECT_TRUE(log.Contains("Failed to get file from tree: ", 4));
    EXPECT_TRUE(columnColours(0).empty());
    EXPECT_THAT(columnColours(1), ElementsAre(green, green));
}

TEST_F(VersionControlWindowTest, ARepositoryWithoutCommitsShowsTheStagedCopy)
{
    GitWorkingCopy repo;
    repo.Write("first.txt", "one\ntwo\n");
    repo.Git({"add", "first.txt"});
    repo.Write("first.txt", "one\ntwo\nthree\n");
    openProject(repo.Path());
    settle();

    LogCapture log;
    ASSERT_TRUE(clickFile(repo, "first.txt"));
    ASSERT_TRUE(window.diffOpen);
    // Without any commit the HEAD column carries a note instead of lines, and unlike a missing
    // file nothing is logged.
    EXPECT_EQ(window.headLines.note, "No commit yet.");
    EXPECT_THAT(viewerText.Text(), HasSubstr("No commit yet."));
    EXPECT_THAT(columnColours(1), ElementsAre(green, green));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(VersionControlWindowTest, FormatLikeNamesAndBinaryContentAreShownSafely)
{
    // Names and text full of printf- and brace-style specifiers must reach the list and the viewer
    // unchanged.
    const std::string formatName = "%s%n {} %d.txt";
    const std::string formatText = "%s%n%s%n %x {} {0}";
    GitWorkingCopy repo;
    repo.Write(formatName, formatText + "\n");
    // The explicit length keeps the embedded zero bytes; the committed copy has 16 bytes and the
    // edited one 18.
    repo.Write("sprite.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    repo.CommitAll();
    repo.Write(formatName, formatText + "\nmore\n");
    repo.Write("sprite.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18));
    openProject(repo.Path());
    settle();

    EXPECT_THAT(listText.Text(), HasSubstr((repo / formatName).string()));
    ASSERT_TRUE(clickFile(repo, formatName));
    ASSERT_TRUE(window.diffOpen);
    EXPECT_THAT(window.headLines.lines, ElementsAre(formatText));
    EXPECT_THAT(viewerText.Text(), HasSubstr(formatText));

    ASSERT_TRUE(clickFile(repo, "sprite.png"));
    EXPECT_EQ(window.selectedFile, (repo / "sprite.png").string());
    // For binary content no lines are kept; the HEAD note gives the committed size, 16 bytes, and
    // none of the file's bytes are drawn as text.
    EXPECT_TRUE(window.headLines.lines.empty());
    EXPECT_TRUE(window.localLines.lines.empty());
    EXPECT_THAT(window.headLines.note, HasSubstr("Binary file, 16 bytes"));
    EXPECT_THAT(viewerText.Text(), HasSubstr("Binary file, 16 bytes"));
    EXPECT_THAT(viewerText.Text(), Not(HasSubstr("PNG")));
}

TEST_F(VersionControlWindowTest, OpeningAnotherProjectSwitchesTheList)
{
    GitWorkingCopy first;
    first.Write("first.txt", "one\n");
    first.CommitAll();
    first.Write("first.txt", "one, edited\n");
    GitWorkingCopy second;
    second.Write("second.txt", "two\n");
    second.CommitAll();
    second.Write("second.txt", "two, edited\n");

    openProject(first.Path());
    settle();
    EXPECT_THAT(window.modifiedFiles, ElementsAre((first / "first.txt").string()));
    openProject(second.Path());
    settle();
    // Switching projects replaces the list rather than adding to it.
    EXPECT_THAT(window.modifiedFiles, ElementsAre((second / "second.txt").string()));
    EXPECT_THAT(listText.Text(), Not(HasSubstr("first.txt")));
}
