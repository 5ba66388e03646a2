/*
 * Tests the save-changes prompt and the workspace name dialog, queued and opened through the GUI
 * manager and drawn in a headless ImGui context. For the prompt, it checks the message with the
 * workspace name inserted literally, the button order in both settings, the answer each button
 * gives, and that the close button gives none. For the name dialog, it checks the title per mode,
 * the typed name on OK or an empty name on Cancel, and a 127-byte typing limit. It also checks the
 * refusal messages for empty names and names with path separators. When a workspace file of the
 * same name exists in the dialog's folder, it checks the confirmation step. Each test gets its own
 * temporary folder, which the name dialog is given for that existence check.
 */
#include "app/config/EngineConfig.h"
#include "app/gui/GuiManager.h"
#include "app/gui/Icons.h"
#include "app/gui/SaveWorkspaceAsDialog.h"
#include "app/gui/SaveWorkspaceDialog.h"
#include "support/DrawnText.h"
#include "support/ImGuiHeadless.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Corvantis::GUI::CustomDialog;
using Corvantis::GUI::SaveWorkspaceAsDialog;
using Corvantis::GUI::SaveWorkspaceDialog;

namespace {

// Every dialog title starts with the save icon and a space.
const std::string Glyph = ICON_CI_SAVE " ";
const std::string SaveChangesTitle = Glyph + "Save Changes to Workspace";
const std::string SaveAsTitle = Glyph + "Save to New Workspace";
const std::string DuplicateTitle = Glyph + "Duplicate Workspace";

// What the name dialog's callback received.
struct NameAnswer {
    bool accepted;
    std::string name;
    // The defaulted comparison lets whole vectors of answers be compared with `EXPECT_EQ`.
    bool operator==(const NameAnswer&) const = default;
};

// The dialogs queued and opened the way the main menu bar does it, drawn by the
// window manager in a headless GUI; their answers are recorded.
class WorkspaceDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        // The welcome screen is a modal of its own; the dialogs would wait behind it.
        GuiManager::Get().welcomeScreen.open = false;
    }

    void show(const std::shared_ptr<CustomDialog>& dialog, Corvantis::GUI::DialogCallback callback)
    {
        GuiManager& manager = GuiManager::Get();
        // The dialog is queued with its callback, the no-collapse flag and an 800x500 size. The
        // returned entry carries the title used to open it.
        const auto entry =
            manager.AddDialog(dialog, std::move(callback), true, ImGuiWindowFlags_NoCollapse, ImVec2(800.0f, 500.0f));
        // A queued dialog is not shown until it is opened by its title.
        manager.OpenDialog(entry.title);
        // Three frames let it open and be drawn before the test interacts with it.
        gui.Frames(3, draw);
    }

    std::shared_ptr<SaveWorkspaceAsDialog> showNameDialog(SaveWorkspaceAsDialog::Mode mode)
    {
        // The dialog is given the temporary folder, which is where the existing-workspace test
        // writes its file.
        auto dialog = std::make_shared<SaveWorkspaceAsDialog>(mode, workspaces.Path());
        show(dialog, [this](bool accepted, void* result) {
            // The result is read as a C string and copied at once, so the recorded name does not
            // depend on the dialog's buffer. On Cancel it is the empty string, as the tests
            // expect.
            nameAnswers.push_back({accepted, static_cast<const char*>(result)});
        });
        // Returned so tests can read the dialog's `name` buffer and `open` flag.
        return dialog;
    }

    void type(const char* text)
    {
        // The text goes to whichever field has focus; the two frames let the field take it in.
        gui.TypeText(text);
        gui.Frames(2, draw);
    }

    ImGuiHeadless gui;
    TempDir workspaces;
    std::function<void()> draw = [] { GuiManager::Get().Draw(); };
    std::vector<NameAnswer> nameAnswers;
};

} // namespace

TEST_F(WorkspaceDialogs, SaveChangesPromptAnswersInBothButtonOrders)
{
    struct Case {
        bool alternative;
        std::vector<std::string> order;
        std::string press;
        bool accepted;
        bool save;
    };
    // The alternative order reverses the row. Yes answers accepted with save set, No answers
    // accepted without saving, and Cancel answers not accepted.
    const Case cases[] = {
        {false, {"Yes", "No", "Cancel"}, "Yes", true, true},
        {false, {"Yes", "No", "Cancel"}, "No", true, false},
        {true, {"Cancel", "No", "Yes"}, "Cancel", false, false},
        {true, {"Cancel", "No", "Yes"}, "Yes", true, true},
    };
    DrawnText drawn(SaveChangesTitle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press + (c.alternative ? " (alternative order)" : ""));
        Corvantis::EngineConfig::GetData().appearance.alternativeButtonOrder = c.alternative;
        std::vector<std::pair<bool, bool>> answers;
        // The name contains a printf-style marker and must appear in the message exactly as
        // written.
        show(std::make_shared<SaveWorkspaceDialog>("Main 100%s"),
             [&](bool accepted, void* result) { answers.emplace_back(accepted, *static_cast<bool*>(result)); });
        EXPECT_TRUE(drawn.Contains("Changes have been made to the workspace: Main 100%s.")) << drawn.Text();
        EXPECT_TRUE(drawn.Contains("Would you like to save these changes?"));
        EXPECT_EQ(gui.LeftToRight(SaveChangesTitle, {"Yes", "No", "Cancel"}), c.order);

        ASSERT_TRUE(gui.ClickItem(SaveChangesTitle, c.press, draw));
        EXPECT_EQ(answers, (std::vector<std::pair<bool, bool>>{{c.accepted, c.save}}));
        gui.Frames(2, draw);
        // After two frames the prompt must be gone.
        EXPECT_FALSE(gui.FindItem(SaveChangesTitle, "Yes")) << "the prompt closes after an answer";
    }

    // The close button closes without an answer.
    bool answered = false;
    // A fresh prompt is queued for the close-button case; its callback must not run at all.
    show(std::make_shared<SaveWorkspaceDialog>("Main"), [&](bool, void*) { answered = true; });
    ASSERT_TRUE(gui.ClickItem(SaveChangesTitle, "#CLOSE", draw));
    gui.Frames(2, draw);
    EXPECT_FALSE(answered);
    // The last queued entry is that prompt, and it must be closed.
    EXPECT_FALSE(GuiManager::Get().dialogs.back().dialog->open);
}

TEST_F(WorkspaceDialogs, NameDialogTitlesFollowTheMode)
{
    EXPECT_EQ(SaveWorkspaceAsDialog(SaveWorkspaceAsDialog::SaveAs, {}).GetTitle(), SaveAsTitle);
    EXPECT_EQ(SaveWorkspaceAsDialog(SaveWorkspaceAsDialog::Duplicate, {}).GetTitle(), DuplicateTitle);

    // A dialog of no known mode has no title and is never shown.
    const auto unknown = static_cast<SaveWorkspaceAsDialog::Mode>(7);
    // An unknown mode gets an empty title.
    EXPECT_EQ(SaveWorkspaceAsDialog(unknown, {}).GetTitle(), "");
    showNameDialog(unknown);
    // With no title, no modal popup is open after showing it.
    EXPECT_EQ(ImGui::GetTopMostPopupModal(), nullptr);
}

TEST_F(WorkspaceDialogs, NameDialogAnswersTheTypedNameOrNothing)
{
    // The alternative order puts Cancel left of OK, as the next check expects.
    Corvantis::EngineConfig::GetData().appearance.alternativeButtonOrder = true;
    auto dialog = showNameDialog(SaveWorkspaceAsDialog::Duplicate);
    EXPECT_EQ(gui.LeftToRight(DuplicateTitle, {"OK", "Cancel"}), (std::vector<std::string>{"Cancel", "OK"}));
    type("Level Layout");
    ASSERT_TRUE(gui.ClickItem(DuplicateTitle, "OK", draw));
    // OK answers accepted with the typed name.
    EXPECT_EQ(nameAnswers, (std::vector<NameAnswer>{{true, "Level Layout"}}));
    gui.Frames(2, draw);
    EXPECT_FALSE(dialog->open);

    nameAnswers.clear();
    showNameDialog(SaveWorkspaceAsDialog::SaveAs);
    type("Unwanted");
    ASSERT_TRUE(gui.ClickItem(SaveAsTitle, "Cancel", draw));
    // Cancel answers not accepted with an empty name, even though text was typed.
    EXPECT_EQ(nameAnswers, (std::vector<NameAnswer>{{false, ""}}));
}

TEST_F(WorkspaceDialogs, TypingStopsAt127Bytes)
{
    auto dialog = showNameDialog(SaveWorkspaceAsDialog::SaveAs);
    // Of 140 typed characters, only the first 127 end up in the dialog's name buffer.
    type(std::string(140, 'n').c_str());
    EXPECT_EQ(std::string(dialog->name), std::string(127, 'n'));
}

TEST_F(WorkspaceDialogs, NamesThatCannotBeFilesAreRefusedInTheDialog)
{
    DrawnText drawn(SaveAsTitle);
    auto dialog = showNameDialog(SaveWorkspaceAsDialog::SaveAs);
    // OK with nothing typed shows a message instead of answering.
    ASSERT_TRUE(gui.ClickItem(SaveAsTitle, "OK", draw));
    gui.Frames(2, draw); // the window fits its new contents
    EXPECT_TRUE(drawn.Contains("Please enter a name for the workspace.")) << drawn.Text();

    // Clicking the field gives it focus again, since clicking OK took focus away.
    ASSERT_TRUE(gui.ClickItem(SaveAsTitle, "##WorkspaceName", draw));
    // The name contains a slash, so OK must refuse it.
    type("../escape");
    ASSERT_TRUE(gui.ClickItem(SaveAsTitle, "OK", draw));
    gui.Frames(2, draw); // the window fits its new contents
    EXPECT_TRUE(drawn.Contains("The name cannot contain \"/\" or \"\\\".")) << drawn.Text();
    // A refused name gives no answer and leaves the dialog open.
    EXPECT_TRUE(nameAnswers.empty());
    EXPECT_TRUE(dialog->open);

    // Mending the name clears the message and lets it through.
    ASSERT_TRUE(gui.ClickItem(SaveAsTitle, "##WorkspaceName", draw));
    // Home puts the caret at the start, so the three Deletes remove "../" and leave "escape".
    for (int i = 0; i < 3; ++i)
        gui.PressKey(GLFW_KEY_HOME, draw);
    for (int i = 0; i < 3; ++i)
        gui.PressKey(GLFW_KEY_DELETE, draw);
    // The message is already gone after editing, before OK is pressed again.
    EXPECT_FALSE(drawn.Contains("cannot contain")) << drawn.Text();
    ASSERT_TRUE(gui.ClickItem(SaveAsTitle, "OK", draw));
    EXPECT_EQ(nameAnswers, (std::vector<NameAnswer>{{true, "escape"}}));
}

TEST_F(WorkspaceDialogs, AnExistingWorkspaceIsReplacedOnlyWhenTheUserAgrees)
{
    // A file named "Main.ini" in the dialog's folder makes "Main" an existing workspace.
    TempDir::WriteFile(workspaces / "Main.ini", "[Window][Log]\n");
    DrawnText drawn(DuplicateTitle);
    auto dialog = showNameDialog(SaveWorkspaceAsDialog::Duplicate);
    type("Main");
    ASSERT_TRUE(gui.ClickItem(DuplicateTitle, "OK", draw));
    gui.Frames(2, draw); // the window fits its new contents
    // Instead of answering, the dialog asks whether to replace the existing workspace.
    EXPECT_TRUE(drawn.Contains("A workspace named \"Main\" already exists.")) << drawn.Text();
    EXPECT_TRUE(nameAnswers.empty());

    // No goes back to the name; asked again, Yes answers with it.
    ASSERT_TRUE(gui.ClickItem(DuplicateTitle, "No", draw));
    gui.Frames(2, draw); // the window fits its new contents
    EXPECT_TRUE(gui.FindItem(DuplicateTitle, "##WorkspaceName"));
    EXPECT_TRUE(nameAnswers.empty());
    // Pressing OK again asks again, and Yes then answers with the same name.
    ASSERT_TRUE(gui.ClickItem(DuplicateTitle, "OK", draw));
    gui.Frames(2, draw);
    ASSERT_TRUE(gui.ClickItem(DuplicateTitle, "Yes", draw));
    EXPECT_EQ(nameAnswers, (std::vector<NameAnswer>{{true, "Main"}}));
    gui.Frames(2, draw);
    EXPECT_FALSE(dialog->open);
}
