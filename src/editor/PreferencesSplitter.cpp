/*
 * Draws the two sides of the preferences window. The left side is a fixed tree of categories. Each
 * leaf names a pane by a string id. Clicking a leaf stores that id in selectedPane. The right side
 * looks the id up in the pane table and draws that pane. A row kept in view below the pane holds
 * the "Save" button and the result of the last save. Panes that need remembered choices are
 * wrapped in lambdas that pass in fields of the splitter's own PaneChoices.
 */
#include "editor/PreferencesSplitter.h"

#include "app/Gettext.h"
#include "app/config/EngineConfig.h"
#include "editor/Preferences.h"

#include <imgui.h>

namespace Corvantis::GUI {

namespace {

// A leaf's untranslated label and the id of the pane it selects; the id must match a key filled in
// the constructor.
struct Leaf {
    const char* label;
    const char* pane;
};

// leafContext is the translation context for the leaves' labels, so the same word can translate
// differently under each category.
struct Node {
    const char* label;
    const char* leafContext;
    std::vector<Leaf> leaves;
};

// The category tree, in display order.
const std::vector<Node>& categoryTree()
{
    // Built once on first call and kept for the program's life, so the label pointers stay valid
    // for every frame.
    static const std::vector<Node> tree = {
        {"General",
         "Preferences|General|",
         {{"Logging", "logging"},
          {"Projects", "projects"},
          {"System Integration", "systemIntegration"},
          {"Loaded Plugins", "plugins"}}},
        {"User Interface",
         "Preferences|User Interface|",
         {{"Appearance", "appearance"},
          {"Workspaces", "workspaces"},
          {"Project Browser", "projectBrowser"},
          {"Localization", "localization"}}},
        {"Audio", "Preferences|Input/Output|", {{"Input/Output", "input/output"}}},
        {"Advanced", "Preferences|Advanced|", {{"Graphics", "graphics"}}},
    };
    return tree;
}

} // namespace

// Starts with 8 buckets; the ten entries below, at a load factor of at most 1.0, make the table
// rehash while it is being filled.
PreferencesSplitter::PreferencesSplitter() : Splitter("Preferences"), panes(8)
{
    panes.max_load_factor(1.0f);
    panes["logging"] = {&Preferences::drawGeneralLoggingPane, nullptr};
    panes["projects"] = {&Preferences::drawGeneralProjectsPane, nullptr};
    // These lambdas capture this, so each pane writes into this splitter's choices.
    panes["systemIntegration"] = {[this] { Preferences::drawGeneralSystemIntegrationPane(choices); }, nullptr};
    panes["plugins"] = {[this] { Preferences::drawGeneralPluginsPane(choices.pluginRow); }, nullptr};
    panes["appearance"] = {&Preferences::drawUIAppearancePane, nullptr};
    panes["workspaces"] = {&Preferences::drawUIWorkspacesPane, nullptr};
    panes["projectBrowser"] = {&Preferences::drawUIProjectBrowserPane, nullptr};
    panes["localization"] = {&Preferences::drawUILocalizationPane, nullptr};
    panes["input/output"] = {[this] { Preferences::drawIOAudioPane(choices.outputDevice); }, nullptr};
    panes["graphics"] = {&Preferences::drawAdvancedGraphicsPane, nullptr};
}

void PreferencesSplitter::drawLeftPane()
{
    for (const Node& node : categoryTree()) {
        // A collapsed category returns false and pushes nothing, so TreePop is skipped for it
        // along with its leaves.
        if (!ImGui::TreeNodeEx(Corvantis::pgettext("Preferences|", node.label), ImGuiTreeNodeFlags_DefaultOpen))
            continue;
        for (const Leaf& leaf : node.leaves)
            drawPaneItem(Corvantis::pgettext(node.leafContext, leaf.label), leaf.pane);
        ImGui::TreePop();
    }
}

void PreferencesSplitter::drawPaneItem(const char* label, const std::string& id)
{
    // Compares ids rather than labels, so the highlight does not depend on the translation.
    if (ImGui::Selectable(label, selectedPane == id))
        selectedPane = id;
}

void PreferencesSplitter::drawRightPane()
{
    // The pane scrolls above a row that keeps the button in view.
    const float buttonRow = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
    // A negative height leaves buttonRow pixels below the child, so the Save row stays visible
    // however long the pane scrolls.
    ImGui::BeginChild("PaneContents", ImVec2(0.0f, -buttonRow), false);
    const auto pane = panes.find(selectedPane);
    // An empty or unknown id, or an entry without a draw function, leaves the area blank.
    if (pane != panes.end() && pane->second.draw)
        pane->second.draw();
    ImGui::EndChild();

    ImGui::Separator();
    if (ImGui::Button(Corvantis::gettext("Save")))
        save();
    if (!saveStatus.empty()) {
        ImGui::SameLine();
        ImGui::TextColored(saveFailed ? ImVec4(1.0f, 0.4f, 0.4f, 1.0f) : ImVec4(0.6f, 0.9f, 0.6f, 1.0f), "%s",
                           saveStatus.c_str());
    }
}

void PreferencesSplitter::save()
{
    // The status text is replaced on every press, so it always describes the latest attempt.
    saveFailed = !EngineConfig::Get().Save();
    saveStatus = saveFailed ? Corvantis::gettext("The settings could not be saved. See the log for details.")
                            : Corvantis::gettext("Settings saved");
    // Runs after the write whether or not it succeeded; the unordered_map gives no fixed order,
    // and entries without onSave are skipped.
    for (auto& [id, pane] : panes)
        if (pane.onSave)
            pane.onSave();
}

} // namespace Corvantis::GUI
