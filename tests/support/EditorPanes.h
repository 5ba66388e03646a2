#pragma once

#include "editor/Details.h"
#include "editor/Hierarchy.h"
#include "support/ImGuiHeadless.h"
#include "support/SettingsFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Entity;
class Scene;

// The hierarchy and the inspector (with its Add Component dialog) in a headless
// GUI, drawn as the editor frame draws them, over a scene of their own made the
// active scene. Settings go to a temporary folder. Entities are found by name
// anywhere in the tree; rows, headers and buttons are clicked and dragged where
// they were drawn in the last frame.
class EditorPanes {
public:
    // Root entities with these names (and the default components), in order.
    explicit EditorPanes(const std::vector<std::string>& rootNames, float width = 1280.0f, float height = 1400.0f);

    // The first entity of that name, depth first; null when there is none.
    std::shared_ptr<Entity> Find(const std::string& name) const;
    // The same among these entities and their children.
    static std::shared_ptr<Entity> FindIn(const std::vector<std::shared_ptr<Entity>>& entities,
                                          const std::string& name);
    // Adds a child with default components to the named entity.
    std::shared_ptr<Entity> AddChild(const std::string& parent, const std::string& name);
    // Names in order: the active scene's roots, or the named entity's children.
    std::vector<std::string> Names(const std::string& parent = {}) const;

    // The hierarchy's label of an entity's row, as drawn in the last frame.
    static std::string RowLabel(const Entity& entity);
    bool ClickRow(const std::string& name, bool ctrl = false);
    bool RightClickRow(const std::string& name);
    // Shows the entity's children (a click on its row's arrow).
    bool Expand(const std::string& name);
    bool DragRow(const std::string& from, const std::string& to);
    // A component's header in the inspector, by registry name.
    bool DragHeader(const std::string& from, const std::string& to);
    // An item of one of the windows (or modal popups, by title) by its label.
    bool Click(const std::string& window, const std::string& label);
    // An item of the hierarchy's right-click menu, once open.
    bool ClickMenuItem(const std::string& label);

    void Frames(int count) { gui.Frames(count, frame); }

    SettingsFolder settings;
    ImGuiHeadless gui;
    std::shared_ptr<Scene> scene;
    Corvantis::GUI::Details details;
    Hierarchy hierarchy{details};
    std::function<void()> frame;

private:
    std::optional<ImRect> row(const std::string& name) const;
};
