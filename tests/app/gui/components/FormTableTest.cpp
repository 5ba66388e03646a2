/*
 * Tests `FormTable` rows drawn in a fixed 700x700 window in a headless ImGui context. Each frame
 * rebuilds the form from the test's fill function, draws it, and keeps the text ImGui logged for
 * it; the manager's own drawing follows. Controls are found by ids made of "##", the label and the
 * row number counted from 1. The tests cover label column width and alignment, toggling checkboxes
 * from the label and focusing a control by clicking its label, and disabled rows. They also cover
 * integer, float, vector, colour, text and path controls, with how many times each row's change
 * callback runs.
 */
#include "app/gui/components/FormTable.h"
#include "app/gui/FileDialog.h"
#include "app/gui/GuiManager.h"
#include "app/gui/components/RestartMarker.h"
#include "support/ImGuiHeadless.h"
#include "support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

using Corvantis::GUI::FileDialog;
using Corvantis::GUI::Components::ControlKind;
using Corvantis::GUI::Components::CustomControl;
using Corvantis::GUI::Components::FormEntry;
using Corvantis::GUI::Components::FormTable;

namespace {

constexpr const char* Window = "Form";

// A window holding one form that the test fills; the form is rebuilt by the
// caller's function every frame, as the preferences panes do.
class FormTableTest : public testing::Test {
protected:
    // The manager is drawn after the form every frame. Closing these windows leaves only the form
    // and any dialog it opens.
    void SetUp() override
    {
        GuiManager& manager = GuiManager::Get();
        manager.welcomeScreen.open = false;
        manager.log.open = false;
        manager.projectBrowser.open = false;
    }

    void show(std::function<void(FormTable&)> fill)
    {
        build = std::move(fill);
        // Three frames let the window settle before items are measured or clicked.
        gui.Frames(3, draw);
    }

    ImRect item(const std::string& label) const
    {
        // A missing item fails the expectation but returns an empty rectangle, so the test can go
        // on.
        const auto rect = gui.FindItem(Window, label);
        EXPECT_TRUE(rect) << label;
        return rect.value_or(ImRect());
    }

    void click(const std::string& label)
    {
        ASSERT_TRUE(gui.ClickItem(Window, label, draw)) << label;
        // One more frame shows the click's effect in the drawn form and in `text`.
        gui.Frame(draw);
    }

    // Clicks a field, replaces its text and confirms with Enter.
    void typeInto(const std::string& label, const char* text)
    {
        const ImVec2 centre = item(label).GetCenter();
        gui.Key(GLFW_KEY_LEFT_CONTROL, true);
        gui.Click(centre.x, centre.y, draw); // Ctrl+click turns drags and sliders into text fields
        gui.Key(GLFW_KEY_LEFT_CONTROL, false);
        replaceText(text);
    }

    void replaceText(const char* text) { gui.ReplaceText(text, draw); }

    ImGuiHeadless gui;
    std::function<void(FormTable&)> build;
    // Replaced with a fresh table every frame, so after a frame it holds the state of the last
    // drawn form, such as `labelWidth`.
    FormTable form;
    std::string text; // what the window drew in the last frame
    std::function<void()> draw = [this] {
        // A fixed position and size keep the layout, and so the click positions, the same in every
        // test.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(700.0f, 700.0f));
        ImGui::Begin(Window);
        // Logging captures all text drawn in the window; it is copied into `text` before logging
        // ends.
        ImGui::LogToBuffer();
        form = FormTable();
        if (build)
            build(form);
        form.Draw(false);
        text = ImGui::GetCurrentContext()->LogBuffer.c_str();
        ImGui::LogFinish();
        ImGui::End();
        // The manager is drawn after the form window ends, in the same frame.
        GuiManager::Get().Draw();
    };
};

} // namespace

TEST_F(FormTableTest, LabelColumnFitsTheWidestLabelPlusPadding)
{
    // With no fill function, the form has no rows.
    show(nullptr);
    EXPECT_EQ(form.labelWidth, 0.0f) << "no rows, no width";
    EXPECT_TRUE(gui.FindWindow(Window)) << "the empty table is drawn";

    // A padding wider than one glyph of the monospaced default font.
    ImGui::GetStyle().FramePadding.x = 10.0f;
    const float padding = ImGui::GetStyle().FramePadding.x;
    const float shortWidth = ImGui::CalcTextSize("Short").x;
    bool flag = false;
    // "Short!" is wider than "Short" by less than the padding: the first stays the measure.
    ASSERT_LT(ImGui::CalcTextSize("Short!").x - shortWidth, padding);
    show([&](FormTable& table) {
        table.Add(FormEntry("Short", &flag));
        table.Add(FormEntry("Short!", &flag));
    });
    EXPECT_FLOAT_EQ(form.labelWidth, shortWidth + padding);

    show([&](FormTable& table) {
        table.Add(FormEntry("A much longer label", &flag));
        table.Add(FormEntry("Tiny", &flag));
    });
    const float longWidth = ImGui::CalcTextSize("A much longer label").x;
    EXPECT_FLOAT_EQ(form.labelWidth, longWidth + padding);
    // Labels are right-aligned: both end at the same place.
    EXPECT_NEAR(item("A much longer label").Min.x + longWidth, item("Tiny").Min.x + ImGui::CalcTextSize("Tiny").x,
                1.0f);
    // The column grew from the narrower form drawn before in the same window.
    EXPECT_GT(item("##Tiny2").Min.x, item("A much longer label").Min.x + longWidth);

    // A restart marker wider than its label widens the column; it is drawn under the label.
    show([&](FormTable& table) { table.Add(FormEntry("Tiny", &flag)).SetRequiresRestart(true); });
    // The width is measured from the restart marker text, since it is wider than "Tiny".
    EXPECT_FLOAT_EQ(form.labelWidth,
                    ImGui::CalcTextSize(Corvantis::GUI::Components::RestartMarkerText().c_str()).x + padding);
    EXPECT_NE(text.find("Requires restart"), std::string::npos) << text;
}

TEST_F(FormTableTest, CheckboxRowsToggleFromTheLabelWithoutNotifying)
{
    bool flag = false;
    int changes = 0;
    show([&](FormTable& table) { table.Add(FormEntry("Log Level", &flag)).SetOnChange([&] { ++changes; }); });
    // Control ids are "##", the label and the row number counted from 1.
    ASSERT_TRUE(gui.FindItem(Window, "##Log Level1")) << "control ids are the label and the row number";

    // Clicking the label toggles the flag without calling the change callback. Clicking the
    // checkbox itself does call it.
    click("Log Level");
    EXPECT_TRUE(flag);
    EXPECT_EQ(changes, 0);
    click("##Log Level1");
    EXPECT_FALSE(flag);
    EXPECT_EQ(changes, 1);
}

TEST_F(FormTableTest, ClickingALabelFocusesItsControl)
{
    float speed = 1.0f;
    int changes = 0;
    show([&](FormTable& table) {
        table.Add(FormEntry("Speed", &speed)).SetOnChange([&] { ++changes; });
        table.Add(FormEntry("Speed", &speed)); // same label, its own control
    });
    // The second row with the same label has its own id, "##Speed2".
    EXPECT_TRUE(gui.FindItem(Window, "##Speed2"));

    click("Speed");
    // The extra frame lets the label click's focus request reach the drag control.
    gui.Frame(draw);
    EXPECT_EQ(ImGui::GetActiveID(), ImGui::GetCurrentContext()->NavId) << "the drag took keyboard focus";
    EXPECT_NE(ImGui::GetActiveID(), 0u);
    // Text typed into the focused drag sets the value and calls the first row's callback once.
    replaceText("2.5");
    EXPECT_FLOAT_EQ(speed, 2.5f);
    EXPECT_EQ(changes, 1);
}

TEST_F(FormTableTest, DisabledRowsKeepTheirLabelAndIgnoreInput)
{
    int value = 3;
    int changes = 0;
    show([&](FormTable& table) {
        table.Add(FormEntry("Locked", &value)).SetDisabled(true).SetRequiresRestart(true).SetOnChange([&] {
            ++changes;
        });
    });
    EXPECT_NE(text.find("Locked"), std::string::npos);
    EXPECT_NE(text.find("Requires restart"), std::string::npos);
    // A disabled row still draws its label and restart marker; dragging its field changes neither
    // the value nor the change count.
    const ImRect field = item("##Locked1");
    gui.Drag(field.GetCenter(), ImVec2(field.Max.x + 200.0f, field.GetCenter().y), draw);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(changes, 0);
}

TEST_F(FormTableTest, IntegerControls)
{
    int combo = -1, slider = 2, input = 10, drag = 0;
    int comboChanges = 0;
    show([&](FormTable& table) {
        table.Add(FormEntry("Mode", &combo)).SetOptions({"First", "Second"}).SetOnChange([&] { ++comboChanges; });
        table.Add(FormEntry("Level", &slider)).SetControl(ControlKind::Slider).SetRange(0.9f, 5.9f);
        FormEntry& steps = table.Add(FormEntry("Count", &input)).SetControl(ControlKind::Input);
        steps.step = 5.7f;
        table.Add(FormEntry("Plain", &drag)).SetRange(-3.0f, 3.0f);
    });
    // A combo value of -1 selects no option, so the placeholder "Select..." is drawn.
    EXPECT_NE(text.find("Select..."), std::string::npos) << text;

    click("##Mode1");
    // "##Combo_00" is the window ImGui gives an open combo's popup. Choosing "First" sets index 0
    // and calls the callback once.
    ASSERT_TRUE(gui.ClickItem("##Combo_00", "First", draw));
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(comboChanges, 1);
    // One more frame shows the chosen option as the combo's preview.
    gui.Frame(draw);
    EXPECT_NE(text.find("First"), std::string::npos);

    // Range 0.9 to 5.9 is used as 0 to 5: the far right end gives 5.
    const ImRect sliderRect = item("##Level2");
    // Dragging past either end clamps the slider to 5 or to 0.
    gui.Drag(sliderRect.GetCenter(), ImVec2(sliderRect.Max.x + 50.0f, sliderRect.GetCenter().y), draw);
    EXPECT_EQ(slider, 5);
    gui.Drag(sliderRect.GetCenter(), ImVec2(sliderRect.Min.x - 50.0f, sliderRect.GetCenter().y), draw);
    EXPECT_EQ(slider, 0);

    // The step 5.7 is used as 5.
    click("+");
    // "+" adds the step: 10 + 5 = 15.
    EXPECT_EQ(input, 15);

    // "##Plain4" is the fourth row, a plain drag limited to -3..3.
    const ImRect dragRect = item("##Plain4");
    gui.Drag(dragRect.GetCenter(), ImVec2(dragRect.GetCenter().x + 100.0f, dragRect.GetCenter().y), draw);
    EXPECT_EQ(drag, 3) << "dragging stops at the range's end";
}

TEST_F(FormTableTest, FloatControls)
{
    float slider = 0.0f, input = 1.0f;
    show([&](FormTable& table) {
        table.Add(FormEntry("Volume", &slider)).SetControl(ControlKind::Slider).SetRange(0.0f, 2.0f);
        FormEntry& steps = table.Add(FormEntry("Gain", &input)).SetControl(ControlKind::Input);
        steps.step = 0.5f;
    });
    const ImRect sliderRect = item("##Volume1");
    gui.Drag(sliderRect.GetCenter(), ImVec2(sliderRect.Max.x + 50.0f, sliderRect.GetCenter().y), draw);
    // Dragging past the right end clamps the slider to the range maximum of 2.0.
    EXPECT_FLOAT_EQ(slider, 2.0f);
    click("+");
    // "+" adds the step of 0.5 to 1.0.
    EXPECT_FLOAT_EQ(input, 1.5f);
    // The text field sits left of the step buttons.
    const ImRect minus = item("-");
    // Clicking 20 pixels left of "-" lands in the text field, which then takes the replaced text.
    gui.Click(minus.Min.x - 20.0f, minus.GetCenter().y, draw);
    replaceText("0.25");
    EXPECT_FLOAT_EQ(input, 0.25f);
}

TEST_F(FormTableTest, VectorControlsEditTheirComponents)
{
    struct Case {
        ControlKind kind;
        std::vector<const char*> shown;
        std::vector<const char*> hidden;
    };
    const Case cases[] = {
        {ControlKind::Drag, {"x", "y", "z", "w"}, {}},   {ControlKind::Slider, {"x", "y", "z", "w"}, {}},
        {ControlKind::Input, {"x", "y", "z", "w"}, {}},  {ControlKind::AxisVec3, {"x", "y", "z"}, {"w"}},
        {ControlKind::AxisVec2, {"x", "y"}, {"z", "w"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.kind));
        glm::vec4 value(0.1f, 0.2f, 0.3f, 0.4f);
        int changes = 0;
        show([&](FormTable& table) {
            table.Add(FormEntry("Position", &value)).SetControl(test.kind).SetRange(-10.0f, 10.0f).SetOnChange([&] {
                ++changes;
            });
        });
        // Components a kind doesn't edit have no item at all.
        for (const char* component : test.hidden)
            EXPECT_FALSE(gui.FindItem(Window, std::string("##Position1") + component)) << component;
        for (const char* component : test.shown) {
            typeInto(std::string("##Position1") + component, "7");
            // The index of the component letter: x, y and z give 0, 1 and 2, and w, which comes
            // before x in ASCII, is mapped to 3 explicitly.
            EXPECT_FLOAT_EQ(value[component[0] == 'w' ? 3 : component[0] - 'x'], 7.0f) << component;
        }
        // Each edited component calls the change callback once.
        EXPECT_EQ(changes, static_cast<int>(test.shown.size()));
        const glm::vec4 untouched(0.1f, 0.2f, 0.3f, 0.4f);
        // Components past the edited ones keep their values; AxisVec2, for example, leaves z at
        // 0.3 and w at 0.4.
        for (std::size_t index = test.shown.size(); index < 4; ++index)
            EXPECT_FLOAT_EQ(value[static_cast<int>(index)], untouched[static_cast<int>(index)]);
    }
}

TEST_F(FormTableTest, AxisChipsPrecedeTheirComponentsOnOneLine)
{
    glm::vec4 value(0.0f);
    show([&](FormTable& table) { table.Add(FormEntry("Scale", &value)).SetControl(ControlKind::AxisVec3); });
    const ImRect x = item("##Scale1x"), y = item("##Scale1y"), z = item("##Scale1z");
    EXPECT_LT(x.Max.x, y.Min.x);
    EXPECT_LT(y.Max.x, z.Min.x);
    // The components sit on one line, each to the right of the previous one; the logged text holds
    // the three chip labels.
    EXPECT_FLOAT_EQ(x.Min.y, z.Min.y);
    for (const char* chip : {" X ", " Y ", " Z "})
        EXPECT_NE(text.find(chip), std::string::npos) << chip;
}

TEST_F(FormTableTest, ColourControlsEditAllFourChannels)
{
    glm::vec4 edit(1.0f, 0.0f, 0.0f, 1.0f), picker(0.0f, 0.0f, 1.0f, 1.0f);
    show([&](FormTable& table) {
        table.Add(FormEntry("Tint", &edit)).SetControl(ControlKind::ColorEdit);
        table.Add(FormEntry("Clear", &picker)).SetControl(ControlKind::ColorPicker).width = 200.0f;
    });
    // The colour edit's red field, then the bottom of the picker's square (black).
    typeInto("##X", "0");
    EXPECT_FLOAT_EQ(edit.r, 0.0f);
    const ImRect square = item("sv");
    EXPECT_LT(square.GetWidth(), 200.0f) << "the picker keeps to the row's width";
    // The bottom row of the saturation/value square is black, so blue drops to near 0 while alpha
    // stays 1.
    gui.Click(square.GetCenter().x, square.Max.y - 1.0f, draw);
    EXPECT_LT(picker.b, 0.05f);
    EXPECT_FLOAT_EQ(picker.a, 1.0f);
}

TEST_F(FormTableTest, TextRowsEditTheStringInPlace)
{
    std::string name = "Old", notes = "line", path;
    std::function<void()> custom = [] { ImGui::Button("Custom button"); };
    int changes = 0;
    show([&](FormTable& table) {
        table.Add(FormEntry("Name", &name)).SetOnChange([&] { ++changes; });
        table.Add(FormEntry("Notes", &notes)).SetControl(ControlKind::Multiline);
        // A row bound to a function draws whatever that function draws, here a button.
        table.Add(FormEntry("Extra", &custom));
    });
    EXPECT_TRUE(gui.FindItem(Window, "Custom button"));

    click("##Name1");
    // The new text is far longer than "Old", and the string takes all of it.
    replaceText("A much longer name than the buffer had");
    EXPECT_EQ(name, "A much longer name than the buffer had");
    EXPECT_GT(changes, 0);

    click("##Notes2");
    // End moves the caret to the end of "line", so typing "s" gives "lines".
    gui.PressKey(GLFW_KEY_END, draw);
    gui.TypeText("s");
    gui.Frame(draw);
    EXPECT_EQ(notes, "lines");
}

TEST_F(FormTableTest, PathRowsTakeTheChosenPathWhenTheDialogCloses)
{
    TempDir folder;
    TempDir::WriteFile(folder / "level.json", "{}");
    std::string path = (folder / "start.json").string();
    int changes = 0;
    show([&](FormTable& table) {
        FormEntry& row = table.Add(FormEntry("Level", &path)).SetControl(ControlKind::FilePath);
        row.dialogTitle = "Pick a level";
        row.dialogFilter = ".json";
        row.SetOnChange([&] { ++changes; });
    });
    // The text field leaves room for the button beside it.
    const ImRect field = item("##Level1"), browse = item("Browse...####Level1BrowseBtn");
    // The browse button is 125 wide, and the text field ends to its left.
    EXPECT_FLOAT_EQ(browse.GetWidth(), 125.0f);
    EXPECT_LT(field.Max.x, browse.Min.x);

    // The browse button opens the file dialog under the row's id, "##Level1FileDialog".
    click("Browse...####Level1BrowseBtn");
    FileDialog& dialog = FileDialog::Get();
    ASSERT_TRUE(dialog.IsOpened("##Level1FileDialog"));
    // Start in the given folder, as a user would after navigating.
    dialog.Open("##Level1FileDialog", "Pick a level", ".json",
                GuiManager::Get().MakeFileDialogConfig(folder.Path().string(), FileDialog::FlagModal));
    gui.Frames(2, draw);
    // File entries are labelled with the file icon, a space and the name.
    ASSERT_TRUE(gui.ClickItem(dialog.WindowName(), std::string(FileDialog::FileIcon) + " level.json", draw));
    ASSERT_TRUE(gui.ClickItem(dialog.WindowName(), "Open", draw));
    gui.Frame(draw);
    // After Open and one frame, the row holds the chosen path; this doesn't count as a change, and
    // the dialog is closed.
    EXPECT_EQ(path, (folder / "level.json").string());
    EXPECT_EQ(changes, 0) << "a chosen path is not a change of the text field";
    EXPECT_FALSE(dialog.IsOpened());
}

TEST_F(FormTableTest, FolderRowsPickFolders)
{
    std::string folderPath;
    show([&](FormTable& table) { table.Add(FormEntry("Output", &folderPath)).SetControl(ControlKind::FolderPath); });
    click("Browse...####Output1BrowseBtn");
    FileDialog& dialog = FileDialog::Get();
    ASSERT_TRUE(dialog.IsOpened("##Output1FileDialog"));
    // The dialog starts in the working folder, which holds files as well as folders.
    ASSERT_FALSE(dialog.GetEntries().empty());
    for (const auto& entry : dialog.GetEntries())
        EXPECT_TRUE(entry.isFolder) << entry.name;
    // The dialog is closed so it isn't left open after the test.
    dialog.Close();
}
