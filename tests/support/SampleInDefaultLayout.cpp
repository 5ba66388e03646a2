/*
 * Drives the editor on a copied sample project and reads its docked layout off the screen. The
 * constructor writes the editor settings and copies the sample. Start launches the editor with
 * DISPLAY naming the private display, then waits for its window and for the hierarchy's rows.
 * RowCentre and ClickRow use those rows and that window, so they only work after a successful
 * Start. The inspector checks read text near the window's right edge through ScreenText.
 */
#include "support/SampleInDefaultLayout.h"

#include "support/EditorSettings.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {
// EditorProcess starts its child on this process's DISPLAY; this one names
// another display for as long as it lives.
class ChildrenDisplay {
public:
    // Remembers whether DISPLAY was set at all, so the destructor either restores it or removes
    // it.
    explicit ChildrenDisplay(const std::string& name)
    {
        if (const char* current = std::getenv("DISPLAY"))
            previous = current;
        setenv("DISPLAY", name.c_str(), 1);
    }
    ~ChildrenDisplay()
    {
        if (previous)
            setenv("DISPLAY", previous->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ChildrenDisplay(const ChildrenDisplay&) = delete;
    ChildrenDisplay& operator=(const ChildrenDisplay&) = delete;

private:
    std::optional<std::string> previous;
};
} // namespace

SampleInDefaultLayout::SampleInDefaultLayout(const PrivateDisplay& display, const fs::path& home, int width, int height)
    : display(display), home(home), folder(home / "sample")
{
    WriteEditorSettings(home, width, height);
    fs::copy(fs::path(CORVANTIS_SOURCE_DIR) / "examples/sample", folder, fs::copy_options::recursive);
}

bool SampleInDefaultLayout::Start(EditorProcess::Launch launch)
{
    using namespace ScreenText;
    {
        // Scoped to the launch alone: DISPLAY is restored as soon as the EditorProcess is made.
        const ChildrenDisplay on(display.Name());
        editor = std::make_unique<EditorProcess>(home,
                                                 std::vector<std::string>{"--no-splash", "--project",
                                                                          (folder / "project.corvantis").string(),
                                                                          "--scene", "Main"},
                                                 std::vector<std::string>{}, std::filesystem::path{}, launch);
    }
    // Either wait failing stops here, and window stays empty when no window appeared.
    if (!editor->WaitForOutput("First frame presented") || !(window = display.WaitForWindow(Title))) {
        ADD_FAILURE() << "no editor window\n" << editor->Output();
        return false;
    }
    // Only the settled layout draws all rows below the hierarchy's tab: the first
    // frame is drawn before the dock space knows the menu bar's height.
    int tab = 0;
    // Retried until both hold: more than 10 columns of text in the hierarchy's tab, and exactly
    // one row per root entity.
    const bool shown = WaitForLook([&] {
        tab = TextColumns(TextRows(display, *window, TabStrip, 120));
        rows = TextLines(display, *window, 4, Top, 120, Height);
        return tab > 10 && rows.size() == RootEntities;
    });
    EXPECT_TRUE(shown) << rows.size() << " rows, " << tab << " columns of the tab's title\n" << editor->Output();
    return shown;
}

std::pair<int, int> SampleInDefaultLayout::RowCentre(std::size_t index) const
{
    // at() throws for an index past the rows that were found.
    const auto& row = rows.at(index);
    // 60 pixels in from the window's left edge lands inside the hierarchy. The row's two offsets
    // are averaged for the centre: (100, 116) gives window->y + 108.
    return {window->x + 60, window->y + (row.first + row.second) / 2};
}

bool SampleInDefaultLayout::ClickRow(std::size_t index) const
{
    const auto [x, y] = RowCentre(index);
    return PrivateDisplay::Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

int SampleInDefaultLayout::InspectorTab() const
{
    using namespace ScreenText;
    // width - 360 lies just inside the inspector, which starts 363 pixels from the right edge at
    // 1600 wide.
    return TextColumns(TextRows(display, *window, TabStrip, Column, window->width - 360));
}

bool SampleInDefaultLayout::InspectorShown() const
{
    int tab = 0;
    std::size_t lines = 0;
    const bool shown = ScreenText::WaitForLook([&] {
        tab = InspectorTab();
        lines = ScreenText::TextLines(display, *window, window->width - 360, Top, Column, Height).size();
        // Five lines cover the name, the Transform's header and its three rows.
        return tab > 10 && lines >= 5;
    });
    EXPECT_TRUE(shown) << "tab " << tab << ", " << lines << " lines";
    return shown;
}
