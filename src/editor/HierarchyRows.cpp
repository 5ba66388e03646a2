/*
 * Builds the flat list of visible tree rows, depth first, from the scene's root entities and each
 * expanded entity's children, and records each sibling vector's data pointer and size. Update
 * rebuilds when the scene changes, when Resolve has found a stale row, or when a recorded vector
 * has grown, shrunk or moved. Resolve checks each drawn row against its vector before the caller
 * uses it.
 */
#include "editor/HierarchyRows.h"

#include "scene/Entity.h"
#include "scene/Scene.h"

#include <algorithm>

void HierarchyRows::Update(const std::shared_ptr<Scene>& current, const std::unordered_set<const Entity*>& expanded)
{
    // A null scene rebuilds to no rows on every call.
    if (current.get() != builtFor || current == nullptr || dirty || !listsUnchanged(*current))
        rebuild(current, expanded);
}

std::shared_ptr<Entity> HierarchyRows::Resolve(std::size_t i)
{
    const Row& row = rows[i];
    const auto parent = row.parent.lock();
    const auto owner = scene.lock();
    const std::vector<std::shared_ptr<Entity>>* list =
        row.root ? (owner ? &owner->GetEntities() : nullptr) : (parent ? &parent->children : nullptr);
    // Identity and leaf state are checked as well: a reorder in place keeps a vector's data and
    // size, and a first child added to a leaf touches no recorded list.
    if (list != nullptr && static_cast<std::size_t>(row.index) < list->size()) {
        const auto& entity = (*list)[static_cast<std::size_t>(row.index)];
        if (entity.get() == row.entity && entity->children.empty() == row.leaf)
            return entity;
    }
    // The stale row is left as it is; the flag makes the next Update rebuild.
    dirty = true;
    return nullptr;
}

std::size_t HierarchyRows::Find(const Entity* entity) const
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [entity](const Row& row) { return row.entity == entity; });
    // Returns rows.size() when no row holds the entity.
    return static_cast<std::size_t>(found - rows.begin());
}

void HierarchyRows::rebuild(const std::shared_ptr<Scene>& current, const std::unordered_set<const Entity*>& expanded)
{
    rows.clear();
    lists.clear();
    scene = current;
    builtFor = current.get();
    nextList = 0;
    dirty = false;
    if (current == nullptr)
        return;
    const auto& roots = current->GetEntities();
    // The root list goes first, and listsUnchanged relies on front() being it.
    lists.push_back({{}, roots.data(), roots.size()});
    collect(roots, nullptr, 0, expanded);
}

void HierarchyRows::collect(const std::vector<std::shared_ptr<Entity>>& siblings, const std::shared_ptr<Entity>& parent,
                            int depth, const std::unordered_set<const Entity*>& expanded)
{
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        const auto& entity = siblings[i];
        if (entity == nullptr)
            continue;
        // Null slots are skipped but keep their index, so row.index is the position in the vector.
        entity->siblingIndex = static_cast<int>(i);
        const bool leaf = entity->children.empty();
        rows.push_back({parent, entity.get(), static_cast<int>(i), depth, parent == nullptr, leaf});
        if (!leaf && expanded.contains(entity.get())) {
            lists.push_back({entity, entity->children.data(), entity->children.size()});
            collect(entity->children, entity, depth + 1, expanded);
        }
    }
}

// The root list every time; the child lists in turns, a slice per call.
bool HierarchyRows::listsUnchanged(Scene& current)
{
    if (lists.empty() || !sameList(lists.front(), current.GetEntities()))
        return false;
    // With no child lists, count is zero and the modulo below never runs on zero.
    const std::size_t childLists = lists.size() - 1;
    const std::size_t count = std::min(childLists, ListsCheckedPerFrame);
    for (std::size_t n = 0; n < count; ++n) {
        // For example, with five child lists and a limit of two, successive calls check lists 1–2,
        // then 3–4, then 5 and 1.
        nextList = nextList % childLists;
        const ListState& state = lists[1 + nextList++];
        const auto owner = state.owner.lock();
        if (owner == nullptr || !sameList(state, owner->children))
            return false;
    }
    return true;
}

bool HierarchyRows::sameList(const ListState& state, const std::vector<std::shared_ptr<Entity>>& list)
{
    return state.data == static_cast<const void*>(list.data()) && state.size == list.size();
}
