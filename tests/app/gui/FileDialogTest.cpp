#include "app/gui/FileDialog.h"
#include "app/gui/FileFilter.h"
#include "app/gui/FolderListing.h"
#include "app/gui/GuiManager.h"
#include "support/FileDialogInput.h"
#include "support/ImGuiHeadless.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Corvantis::GUI::FileDialog;
using Corvantis::GUI::FileFilter;
using Corvantis::GUI::FolderListing;

namespace {

// A folder with files of several kinds, a hidden file and two sub-folders.
class SampleFolder {
public:
    SampleFolder()
    {
        for (const char* file : {"b.txt", "A.json", "c.JSON", ".hidden.json", "sub/inner.json"}) {
            std::filesystem::create_directories((temp / file).parent_path());
            TempDir::WriteFile(temp / file, "{}");
        }
        std::filesystem::create_directories(temp / "Zed");
    }
    std::filesystem::path operator/(const std::string& name) const { return temp / name; }
    TempDir temp;
};

std::vector<std::string> names(const std::vector<FolderListing::Entry>& entries)
{
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.name);
    return result;
}

struct Answer {
    bool ok;
    std::string path;
    std::string currentPath;
    std::string fileName;
};

class FileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        GuiManager& manager = GuiManager::Get();
        manager.welcomeScreen.open = false;
        manager.log.open = false;
        manager.projectBrowser.open = false;
    }

    // Opens the shared dialog the way the editor's menus do: a registration in the
    // window manager, whose file-dialog pass then draws it and calls back.
    void open(const std::string& key, const std::string& filter, FileDialog::Mode mode,
              int flags = FileDialog::FlagModal)
    {
        GuiManager& manager = GuiManager::Get();
        manager.OpenFileDialog(
            key,
            [this](bool ok, void* result) {
                const FileDialog& dialog = FileDialog::Get();
                answers.push_back(
                    {ok, *static_cast<std::string*>(result), dialog.GetCurrentPath(), dialog.GetCurrentFileName()});
            },
            ImGuiWindowFlags_NoCollapse, ImVec2(800.0f, 500.0f));
        FileDialog::Config config = manager.MakeFileDialogConfig(folder.temp.Path().string(), flags);
        config.mode = mode;
        FileDialog::Get().Open(key, "Pick", filter, config);
        gui.Frames(3, draw);
    }

    std::string window() const { return FileDialog::Get().WindowName(); }
    static std::string folderRow(const std::string& name) { return std::string(FileDialog::FolderIcon) + " " + name; }
    static std::string fileRow(const std::string& name) { return std::string(FileDialog::FileIcon) + " " + name; }

    void click(const std::string& label, const std::string& in = "")
    {
        ASSERT_TRUE(gui.ClickItem(in.empty() ? window() : in, label, draw)) << label;
        gui.Frame(draw);
    }
    void doubleClick(const std::string& label)
    {
        const auto rect = gui.FindItem(window(), label);
        ASSERT_TRUE(rect) << label;
        gui.Click(rect->GetCenter().x, rect->GetCenter().y, draw);
        gui.Click(rect->GetCenter().x, rect->GetCenter().y, draw);
        gui.Frame(draw);
    }
    void typeName(const char* text) { TypeFileName(gui, text, draw); }

    SampleFolder folder;
    ImGuiHeadless gui{1280.0f, 800.0f};
    std::function<void()> draw = [] { GuiManager::Get().Draw(); };
    std::vector<Answer> answers;
};

} // namespace

TEST(FileFilter, ExtensionsAndWholeNames)
{
    struct Case {
        const char* filter;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {".png,.jpg", "Sprite.PNG", true},
        {".png, .jpg", "photo.jpg", true},
        {".png,.jpg", "anim.gif", false},
        {".png", ".png", false},
        {"project.corvantis", "project.corvantis", true},
        {"project.corvantis", "other.corvantis", false},
        {"", "anything", true},
        {".*", "a.b", true},
        {"*.wav", "s.WAV", true},
        {".tar.gz", "x.tar.gz", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFilter(c.filter).Matches(c.name), c.matches) << c.filter << " / " << c.name;
    EXPECT_EQ(FileFilter("*.png,.jpg").DefaultExtension(), ".png");
    EXPECT_EQ(FileFilter("project.corvantis").DefaultExtension(), "");
}

TEST(FolderListing, FoldersFirstThenFilesSortedAndFiltered)
{
    SampleFolder folder;
    std::error_code error;
    EXPECT_EQ(names(FolderListing::Read(folder.temp.Path(), {FileFilter(".json")}, error)),
              (std::vector<std::string>{"sub", "Zed", "A.json", "c.JSON"}));
    EXPECT_EQ(names(FolderListing::Read(folder.temp.Path(), {FileFilter(), false, true}, error)),
              (std::vector<std::string>{"sub", "Zed", ".hidden.json", "A.json", "b.txt", "c.JSON"}));
    EXPECT_EQ(names(FolderListing::Read(folder.temp.Path(), {FileFilter(), true}, error)),
              (std::vector<std::string>{"sub", "Zed"}));
    EXPECT_FALSE(error);

    EXPECT_TRUE(FolderListing::Read(folder / "missing", {}, error).empty());
    EXPECT_TRUE(error);
}

TEST_F(FileDialogTest, OpenFileNavigatesAndChoosesAnExistingFile)
{
    open("OpenJson", ".json", FileDialog::Mode::OpenFile);
    EXPECT_TRUE(gui.FindItem(window(), fileRow("A.json")));
    EXPECT_FALSE(gui.FindItem(window(), fileRow("b.txt"))) << "filtered out";
    EXPECT_FALSE(gui.FindItem(window(), fileRow(".hidden.json"))) << "hidden";

    doubleClick(folderRow("sub"));
    EXPECT_EQ(FileDialog::Get().GetCurrentPath(), (folder / "sub").string());
    doubleClick(folderRow(".."));
    EXPECT_EQ(FileDialog::Get().GetCurrentPath(), folder.temp.Path().string());
    doubleClick(folderRow("sub"));

    typeName("missing.json");
    EXPECT_NE(FileDialog::Get().GetError().find("does not exist"), std::string::npos);
    EXPECT_TRUE(answers.empty());

    click(fileRow("inner.json"));
    click("Open");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].path, (folder / "sub/inner.json").string());
    EXPECT_EQ(std::filesystem::path(answers[0].currentPath) / answers[0].fileName, folder / "sub/inner.json");
    EXPECT_FALSE(FileDialog::Get().IsOpened()) << "the pass closes the dialog after the callback";
}

TEST_F(FileDialogTest, SaveFileAddsTheExtensionAndAsksBeforeOverwriting)
{
    // Not modal: a window of its own.
    open("SaveJson", ".json", FileDialog::Mode::SaveFile, 0);
    typeName("notes");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].path, (folder / "notes.json").string());

    open("SaveJson", ".json", FileDialog::Mode::SaveFile, 0);
    typeName("A");
    const std::string question = "Replace File##FileDialogOverwrite";
    ASSERT_TRUE(gui.FindItem(question, "No"));
    click("No", question);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_TRUE(FileDialog::Get().IsOpened("SaveJson"));
    EXPECT_FALSE(gui.FindItem(question, "Yes"));

    click("Save");
    click("Yes", question);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[1].ok);
    EXPECT_EQ(answers[1].path, (folder / "A.json").string());
    EXPECT_EQ(TempDir::ReadFile(folder / "A.json"), "{}") << "the dialog only chooses; it writes nothing";
}

TEST_F(FileDialogTest, ChooseFolderListsFoldersAndCancelAnswersNo)
{
    open("Folder", "", FileDialog::Mode::ChooseFolder);
    EXPECT_TRUE(gui.FindItem(window(), folderRow("Zed")));
    EXPECT_FALSE(gui.FindItem(window(), fileRow("b.txt")));
    EXPECT_FALSE(gui.FindItem(window(), "##FileName"));

    click(folderRow("sub"));
    click("Choose");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ok);
    EXPECT_EQ(answers[0].path, (folder / "sub").string());
    EXPECT_EQ(answers[0].currentPath, (folder / "sub").string());

    open("Folder", "", FileDialog::Mode::ChooseFolder);
    click("Cancel");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].ok);
    EXPECT_TRUE(answers[1].path.empty());
    EXPECT_FALSE(FileDialog::Get().IsOpened());
}

TEST_F(FileDialogTest, MissingStartFolderFallsBackToItsNearestParent)
{
    FileDialog::Config config;
    config.path = (folder / "sub/gone/deeper").string();
    FileDialog::Get().Open("Start", "Pick", "", config);
    EXPECT_EQ(FileDialog::Get().GetCurrentPath(), (folder / "sub").string());
    EXPECT_EQ(names(FileDialog::Get().GetEntries()), std::vector<std::string>{"inner.json"});
}
