#pragma once

#include "app/gui/components/Splitter.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvantis::GUI {

// One pane of the preferences: what draws it, and what it does after the settings
// were saved (may be empty).
struct PaneEntry {
    std::function<void()> draw;
    std::function<void()> onSave;
};

// The preferences' two sides: the category tree on the left, the chosen pane and
// the "Save" button on the right.
class PreferencesSplitter : public Components::Splitter {
public:
    // Fills the pane table; no pane is chosen yet.
    PreferencesSplitter();
    // The pane table draws with this splitter's choices: a copy would draw with another's.
    PreferencesSplitter(const PreferencesSplitter&) = delete;
    PreferencesSplitter& operator=(const PreferencesSplitter&) = delete;

    // The id of the pane shown on the right; empty until a leaf is chosen, and an id
    // the table does not hold shows no pane.
    std::string selectedPane;
    std::unordered_map<std::string, PaneEntry> panes;
    // What the panes' own controls chose (not settings): kept while the window
    // lives, as the panes are drawn by functions without state of their own.
    struct PaneChoices {
        // The kinds "Add Integrations" adds.
        bool fileAssociations = true;
        bool launcher = true;
        // The selected row of the plugin table, -1 for none.
        int pluginRow = -1;
        // The output device shown, as an index into the device list; -1 for none.
        int outputDevice = 0;
    };
    PaneChoices choices;
    // What the last "Save" did, shown beside the button; empty before any.
    std::string saveStatus;
    bool saveFailed = false;

protected:
    void drawLeftPane() override;
    void drawRightPane() override;

private:
    // One leaf of the tree: selected while its pane is shown; a click shows it.
    void drawPaneItem(const char* label, const std::string& id);
    // Writes "settings.json", then runs every pane's onSave.
    void save();
};

} // namespace Corvantis::GUI
