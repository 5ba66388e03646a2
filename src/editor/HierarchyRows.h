#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

class Entity;
class Scene;

// The rows of the hierarchy's tree in display order: every entity of a scene whose
// ancestors are all expanded, with its index among its siblings and its depth.
// Kept between frames and rebuilt only when the tree changed, so that a frame
// touches the rows on screen rather than every entity of a large scene: the
// scene, its root list and every shown child list are compared with what the rows
// were built from (the child lists a slice per frame), and a row is checked again
// whenever it is resolved for drawing. Main thread only.
class HierarchyRows {
public:
    struct Row {
        // The parent whose children list holds the entity; unused for a root.
        std::weak_ptr<Entity> parent;
        // Never followed before Resolve has found it in its list again.
        const Entity* entity = nullptr;
        int index = 0;
        int depth = 0;
        bool root = true;
        bool leaf = true;
    };

    // Brings the rows up to date with the scene (null: no rows) and the entities
    // whose children are shown.
    void Update(const std::shared_ptr<Scene>& scene, const std::unordered_set<const Entity*>& expanded);
    // The next Update rebuilds: the caller changed the tree or what is expanded.
    void Invalidate() { dirty = true; }

    std::size_t Size() const { return rows.size(); }
    const Row& operator[](std::size_t i) const { return rows[i]; }

    // The owning pointer of row i's entity while it still stands where the row was
    // built (and still has or lacks children as then); otherwise null, and the next
    // Update rebuilds.
    std::shared_ptr<Entity> Resolve(std::size_t i);

    // The row of an entity; Size() when it has none. Walks the rows: for the few
    // rows drawn although off screen.
    std::size_t Find(const Entity* entity) const;

    // Child lists compared per Update; more are checked over the next frames.
    static constexpr std::size_t ListsCheckedPerFrame = 64;

private:
    // A list the rows were built from: its owner (none for the root list), where
    // its elements were and how many there were.
    struct ListState {
        std::weak_ptr<Entity> owner;
        const void* data = nullptr;
        std::size_t size = 0;
    };

    void rebuild(const std::shared_ptr<Scene>& scene, const std::unordered_set<const Entity*>& expanded);
    void collect(const std::vector<std::shared_ptr<Entity>>& siblings, const std::shared_ptr<Entity>& parent, int depth,
                 const std::unordered_set<const Entity*>& expanded);
    bool listsUnchanged(Scene& scene);
    static bool sameList(const ListState& state, const std::vector<std::shared_ptr<Entity>>& list);

    std::vector<Row> rows;
    std::vector<ListState> lists;
    std::weak_ptr<Scene> scene;
    const Scene* builtFor = nullptr;
    std::size_t nextList = 0;
    bool dirty = true;
};
