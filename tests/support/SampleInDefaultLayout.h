#pragma once

#include "support/EditorProcess.h"
#include "support/PrivateDisplay.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The editor on a copy of the sample with its scene "Main", in the default layout
// of its window (1600 x 900 unless told otherwise) on a PrivateDisplay: below the
// menu bar and the tab strips, the hierarchy takes the left sixth, the inspector
// (once something is selected) about a quarter of the rest on the right, above the
// logs; at 1600 wide it starts 363 pixels from the right edge.
class SampleInDefaultLayout {
public:
    static constexpr int Top = 52;
    static constexpr int Height = 300;
    static constexpr int Column = 300;
    // Docked windows show their titles as tabs right below the menu bar: the
    // hierarchy's at the left edge; the inspector's only once something is selected.
    static constexpr int TabStrip = 28;
    static constexpr const char* Title = "Corvantis Engine - Corvantis Sample";
    // The sample's root entities, in the hierarchy's order.
    static constexpr std::size_t RootEntities = 7;

    // A copy of the sample in the home folder (the editor's settings folder's
    // parent), and settings for a window of that size.
    SampleInDefaultLayout(const PrivateDisplay& display, const std::filesystem::path& home, int width = 1600,
                          int height = 900);

    // Starts the editor on the display (whichever is the process's DISPLAY), the
    // way the launch tells, and waits for its window and for the rows of the sample's root entities "Level",
    // "Terrain", "Gem", "Player", "Sun", "Walker" and "Pickup Chime" at the left
    // edge, as the docked layout shows them. False, with the reason added to the
    // test, when they never showed.
    bool Start(EditorProcess::Launch launch = EditorProcess::Launch::Spawned);

    // Where the middle of a row of the hierarchy lies on the screen.
    std::pair<int, int> RowCentre(std::size_t index) const;
    // Clicks the middle of a row of the hierarchy.
    bool ClickRow(std::size_t index) const;

    // Columns of text in the inspector's place in its tab strip.
    int InspectorTab() const;
    // Waits for the inspector docked on the right: its tab, the name, the Transform's
    // header and its three rows at least (until then the views reach the right edge
    // and the column shows the scene).
    bool InspectorShown() const;

    const PrivateDisplay& display;
    const std::filesystem::path home;
    const std::filesystem::path folder;
    std::unique_ptr<EditorProcess> editor;
    std::optional<PrivateDisplay::WindowInfo> window;
    std::vector<std::pair<int, int>> rows;
};
