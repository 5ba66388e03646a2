/*
 * Drives the hierarchy and inspector panes in a headless GUI for tests. The constructor makes a
 * scene with a unique id, registers it as active and draws a few frames. Each later action looks
 * up where an item was drawn in the last frame, then clicks or drags there while the shared frame
 * function redraws the panes. Entities are found by a depth-first search of names.
 */
#include "support/EditorPanes.h"

#include "app/Application.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "scene/ecs/ComponentRegistry.h"

#include <GLFW/glfw3.h>

namespace {

// Counts EditorPanes made in this process, giving each one's scene a distinct id and name.
int sceneCount = 0;

} // namespace

std::shared_ptr<Entity> EditorPanes::FindIn(const std::vector<std::shared_ptr<Entity>>& entities,
                                            const std::string& name)
{
    for (const auto& entity : entities) {
        // Depth first: an entity is tested before its children, and those children before its
        // later siblings.
        if (entity->name == name)
            return entity;
        if (auto found = FindIn(entity->children, name))
            return found;
    }
    return nullptr;
}

EditorPanes::EditorPanes(const std::vector<std::string>& rootNames, float width, float height) : gui(width, height)
{
    // The last group is 11 zeros followed by the count, so the first scene ends in 000000000001.
    const std::string id = "00000000-0000-4000-8000-" + std::string(11, '0') + std::to_string(++sceneCount);
    scene = std::make_shared<Scene>("Panes " + std::to_string(sceneCount), id);
    for (const std::string& name : rootNames)
        scene->AddEntity(std::make_shared<Entity>(name, true));
    // As the application's set-up does.
    Corvantis::ECS::ComponentRegistry::Get().BuildCategoryIndex();
    SceneManager& manager = Application::Get().sceneManager;
    manager.AddScene(scene);
    manager.SetActiveScene(id);
    // Every click and drag redraws through this function; the inspector is drawn only while it is
    // open.
    frame = [this] {
        hierarchy.Draw();
        if (details.open)
            details.Draw();
    };
    // The first frames lay out the rows, so later lookups can find where they were drawn.
    Frames(3);
}

std::shared_ptr<Entity> EditorPanes::Find(const std::string& name) const { return FindIn(scene->GetEntities(), name); }

std::shared_ptr<Entity> EditorPanes::AddChild(const std::string& parent, const std::string& name)
{
    const auto holder = Find(parent);
    auto child = std::make_shared<Entity>(name, true);
    // The named parent must exist; the holder is passed in as the parent of its own new child.
    holder->AddChild(holder, child);
    return child;
}

std::vector<std::string> EditorPanes::Names(const std::string& parent) const
{
    // An empty name means the scene's roots.
    const auto& list = parent.empty() ? scene->GetEntities() : Find(parent)->children;
    std::vector<std::string> names;
    for (const auto& entity : list)
        names.push_back(entity->name);
    return names;
}

std::string EditorPanes::RowLabel(const Entity& entity)
{
    // The text after ## is part of the item's id but is not shown, so siblings with the same name
    // get distinct labels; an empty name is drawn as "New Entity".
    return (entity.name.empty() ? "New Entity" : entity.name) + "##" + std::to_string(entity.siblingIndex);
}

std::optional<ImRect> EditorPanes::row(const std::string& name) const
{
    const auto entity = Find(name);
    return entity ? gui.FindItem(Hierarchy::Title, RowLabel(*entity)) : std::nullopt;
}

bool EditorPanes::ClickRow(const std::string& name, bool ctrl)
{
    const auto rect = row(name);
    if (!rect)
        return false;
    // Right of the arrow, on the name.
    const ImVec2 at(rect->Min.x + 40.0f, rect->GetCenter().y);
    if (ctrl)
        gui.Key(GLFW_KEY_LEFT_CONTROL, true);
    gui.Click(at.x, at.y, frame);
    if (ctrl)
        gui.Key(GLFW_KEY_LEFT_CONTROL, false);
    return true;
}

bool EditorPanes::RightClickRow(const std::string& name)
{
    const auto rect = row(name);
    if (!rect)
        return false;
    // Button 1 is the right mouse button.
    gui.Click(rect->Min.x + 40.0f, rect->GetCenter().y, frame, 1);
    return true;
}

bool EditorPanes::Expand(const std::string& name)
{
    const auto rect = row(name);
    if (!rect)
        return false;
    // Half a font size in from the left edge lands on the arrow, which expands the row instead of
    // selecting it.
    gui.Click(rect->Min.x + ImGui::GetFontSize() * 0.5f, rect->GetCenter().y, frame);
    return true;
}

bool EditorPanes::DragRow(const std::string& from, const std::string& to)
{
    const auto source = row(from);
    const auto target = row(to);
    if (!source || !target)
        return false;
    gui.Drag(ImVec2(source->Min.x + 40.0f, source->GetCenter().y), ImVec2(target->Min.x + 40.0f, target->GetCenter().y),
             frame);
    return true;
}

bool EditorPanes::DragHeader(const std::string& from, const std::string& to)
{
    const auto source = gui.FindItem(Corvantis::GUI::Details::Title, from);
    const auto target = gui.FindItem(Corvantis::GUI::Details::Title, to);
    if (!source || !target)
        return false;
    gui.Drag(source->GetCenter(), target->GetCenter(), frame);
    return true;
}

bool EditorPanes::ClickMenuItem(const std::string& label)
{
    // A popup's window is named after the popup's id in the window that opened it.
    const ImGuiWindow* window = gui.FindWindow(Hierarchy::Title);
    if (window == nullptr)
        return false;
    char name[32];
    // The name is built the way the GUI library names popups: the popup's id hashed with the
    // hierarchy window's id as seed, written as 8 hex digits.
    ImFormatString(name, sizeof(name), "##Popup_%08x", ImHashStr("EntityRMBContextMenu", 0, window->ID));
    const auto item = gui.FindItem(name, label);
    if (!item)
        return false;
    gui.Click(item->GetCenter().x, item->GetCenter().y, frame);
    return true;
}

bool EditorPanes::Click(const std::string& window, const std::string& label)
{
    // Finding the item and clicking it are both done by the headless GUI in one call.
    return gui.ClickItem(window, label, frame);
}
