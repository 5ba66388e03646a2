#include "app/gui/components/PaneDivision.h"
#include "app/config/EngineConfig.h"
#include "app/gui/components/Splitter.h"
#include "editor/AddComponentDialog.h"
#include "editor/Preferences.h"
#include "packages/PackageManager.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using Corvantis::GUI::AddComponentDialog;
using Corvantis::GUI::PackageManager;
using Corvantis::GUI::Preferences;
using Corvantis::GUI::Window;
using Corvantis::GUI::Components::PaneDivision;

// The package manager and the Add Component dialog keep divisions of their own;
// the preferences share theirs with the other splitters. Each layout is shown
// alone, as a user opens one at a time (the dialog is modal).
TEST(PaneDivision, DraggingOneLayoutsBarMovesNoOtherLayout)
{
    SettingsFolder settings;
    ASSERT_TRUE(Corvantis::EngineConfig::Get().Load(nullptr));
    ImGuiHeadless gui(1600.0f, 1000.0f);
    PackageManager packageManager;
    AddComponentDialog addComponent;
    Preferences preferences;
    struct Layout {
        std::string window;
        std::string bar;
        Window& owner;
        float dragBy;
    };
    const std::vector<Layout> layouts{
        {PackageManager::Title, "##PackageManagerSplitter", packageManager, 80.0f},
        {AddComponentDialog::Title, "##AddComponentSplitter", addComponent, 60.0f},
        {Preferences::Title(), "##PreferencesSplitter", preferences, -40.0f},
    };
    const auto draw = [&] {
        for (const Layout& layout : layouts) {
            // A closed modal is drawn once more so that its popup closes.
            if (layout.owner.open || &layout.owner == &addComponent)
                layout.owner.Draw();
        }
    };
    const auto show = [&](const Layout& layout) {
        for (const Layout& other : layouts)
            other.owner.open = false;
        gui.Frames(2, draw);
        layout.owner.open = true;
        gui.Frames(3, draw);
    };
    // Where the layout's bar is from its window's left edge, with only that layout
    // shown (a modal may open a pixel or two away from where it was).
    const auto barX = [&](const Layout& layout) {
        show(layout);
        const auto bar = gui.FindItem(layout.window, layout.bar);
        const ImGuiWindow* window = gui.FindWindow(layout.window);
        EXPECT_TRUE(bar.has_value() && window != nullptr) << layout.bar;
        return bar && window ? bar->Min.x - window->Pos.x : std::numeric_limits<float>::quiet_NaN();
    };

    std::vector<float> expected;
    for (const Layout& layout : layouts)
        expected.push_back(barX(layout));
    for (std::size_t dragged = 0; dragged < layouts.size(); ++dragged) {
        const Layout& layout = layouts[dragged];
        SCOPED_TRACE("dragging " + layout.bar);
        show(layout);
        const auto bar = gui.FindItem(layout.window, layout.bar);
        ASSERT_TRUE(bar.has_value());
        const ImVec2 from = bar->GetCenter();
        gui.Drag(from, ImVec2(from.x + layout.dragBy, from.y), draw);
        expected[dragged] += layout.dragBy;
        for (std::size_t i = 0; i < layouts.size(); ++i)
            EXPECT_NEAR(barX(layouts[i]), expected[i], 0.5f) << layouts[i].bar;
    }
}

TEST(PaneDivision, DraggedRatioStaysANumberWithinTheBounds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float current, delta, width, expected;
    };
    const Case cases[] = {
        {0.3f, 60.0f, 600.0f, 0.4f}, {0.3f, -1000.0f, 600.0f, 50.0f / 600.0f},
        {0.3f, 10.0f, 60.0f, 0.5f},  {0.3f, 10.0f, 0.0f, 0.3f},
        {0.3f, 10.0f, -20.0f, 0.3f}, {0.3f, nan, 600.0f, 0.3f},
        {0.3f, 10.0f, nan, 0.3f},    {0.3f, inf, 600.0f, 0.3f},
    };
    for (const Case& c : cases) {
        const float ratio = PaneDivision::DraggedRatio(c.current, c.delta, c.width);
        EXPECT_NEAR(ratio, c.expected, 1e-5f) << c.delta << " over " << c.width;
    }
}
