/*
 * Checks HierarchyRows, which flattens a scene's entity tree into rows of depth and index,
 * descending only into entities in the expanded set. The Tree helper builds a small scene, adds
 * children by name and records expanded entities by address. Its shown method runs Update and then
 * resolves every row back to an entity, as the hierarchy does. The tests cover expanding, Find, a
 * null scene, edits made straight to the scene or to child lists, and how many updates it takes to
 * spot a change deep in a long expanded list.
 */
#include "editor/HierarchyRows.h"

#include "scene/Entity.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Names = std::vector<std::string>;

// A scene of roots A, B, C; B has children B1 and B2, and B1 has B1a.
struct Tree {
    Tree()
    {
        for (const char* name : {"A", "B", "C"})
            scene->AddEntity(std::make_shared<Entity>(name, false));
        add("B", "B1");
        add("B", "B2");
        add("B1", "B1a");
    }

    // Searches depth first from the scene's roots when list is null, then through each entity's
    // children, and returns the first entity with that name or nullptr; the names in Tree are
    // unique.
    std::shared_ptr<Entity> find(const std::string& name, const std::vector<std::shared_ptr<Entity>>* list = nullptr)
    {
        for (const auto& entity : list ? *list : scene->GetEntities()) {
            if (entity->name == name)
                return entity;
            if (auto found = find(name, &entity->children))
                return found;
        }
        return nullptr;
    }
    // The parent name must already exist; find's nullptr would otherwise be dereferenced.
    std::shared_ptr<Entity> add(const std::string& parent, const std::string& name)
    {
        const auto holder = find(parent);
        auto child = std::make_shared<Entity>(name, false);
        holder->AddChild(holder, child);
        return child;
    }
    // The expanded set holds raw entity addresses, so an entry only means something while that
    // entity is alive.
    void expand(const std::string& name) { expanded.insert(find(name).get()); }

    // The rows as "name/depth/index", resolving each as the hierarchy does.
    Names shown()
    {
        // Update runs on every call, so calling shown twice is two updates.
        rows.Update(scene, expanded);
        Names names;
        for (std::size_t i = 0; i < rows.Size(); ++i) {
            const auto entity = rows.Resolve(i);
            // Rows that no longer resolve print "?"; index is the position within the entity's own
            // list, so B1a is "/2/0" and C is "/0/2".
            names.push_back(entity ? entity->name + "/" + std::to_string(rows[i].depth) + "/" +
                                    std::to_string(rows[i].index)
                                   : "?");
        }
        return names;
    }

    std::shared_ptr<Scene> scene = std::make_shared<Scene>("Rows", "00000000-0000-4000-8000-000000000001");
    std::unordered_set<const Entity*> expanded;
    HierarchyRows rows;
};

} // namespace

TEST(HierarchyRows, ListEveryEntityWhoseAncestorsAreExpanded)
{
    Tree tree;
    EXPECT_EQ(tree.shown(), (Names{"A/0/0", "B/0/1", "C/0/2"}));
    tree.expand("B");
    // The test invalidates the rows after each change to the expanded set before reading them
    // again.
    tree.rows.Invalidate();
    EXPECT_EQ(tree.shown(), (Names{"A/0/0", "B/0/1", "B1/1/0", "B2/1/1", "C/0/2"}));
    tree.expand("B1");
    tree.rows.Invalidate();
    EXPECT_EQ(tree.shown(), (Names{"A/0/0", "B/0/1", "B1/1/0", "B1a/2/0", "B2/1/1", "C/0/2"}));
    EXPECT_EQ(tree.find("B2")->siblingIndex, 1);
    // Row 3 is B1a: A at 0, B at 1, B1 at 2 and B1a at 3.
    EXPECT_EQ(tree.rows.Find(tree.find("B1a").get()), 3u);
    // A null or unknown entity gives Size() as its not-found value.
    EXPECT_EQ(tree.rows.Find(nullptr), tree.rows.Size());

    // A null scene leaves no rows at all.
    tree.rows.Update(nullptr, tree.expanded);
    EXPECT_EQ(tree.rows.Size(), 0u);
}

TEST(HierarchyRows, FollowChangesMadeOutsideTheHierarchy)
{
    const struct {
        const char* name;
        std::function<void(Tree&)> change;
        Names after;
    } cases[] = {
        {"root added",
         [](Tree& t) { t.scene->AddEntity(std::make_shared<Entity>("D", false)); },
         {"A/0/0", "B/0/1", "B1/1/0", "B2/1/1", "C/0/2", "D/0/3"}},
        {"root removed", [](Tree& t) { t.scene->RemoveEntity(t.find("A")); }, {"B/0/0", "B1/1/0", "B2/1/1", "C/0/1"}},
        {"child added to a shown list",
         [](Tree& t) { t.add("B", "B3"); },
         {"A/0/0", "B/0/1", "B1/1/0", "B2/1/1", "B3/1/2", "C/0/2"}},
        {"child removed",
         [](Tree& t) { t.find("B")->RemoveChild(t.find("B2").get()); },
         {"A/0/0", "B/0/1", "B1/1/0", "C/0/2"}},
        {"roots swapped in place",
         [](Tree& t) { std::swap(t.scene->GetEntities()[0], t.scene->GetEntities()[2]); },
         {"C/0/0", "B/0/1", "B1/1/0", "B2/1/1", "A/0/2"}},
        {"a leaf gets a child (not expanded)",
         [](Tree& t) { t.add("A", "A1"); },
         {"A/0/0", "B/0/1", "B1/1/0", "B2/1/1", "C/0/2"}},
        {"expanded parent gone with its list", [](Tree& t) { t.scene->RemoveEntity(t.find("B")); }, {"A/0/0", "C/0/1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        tree.expand("B");
        // With B expanded there are five rows: A, B, B1, B2 and C.
        ASSERT_EQ(tree.shown().size(), 5u);
        // Each change acts directly on the scene or a child list, outside HierarchyRows.
        c.change(tree);
        // A row found out of place is not drawn; the next update has it right.
        tree.shown();
        // Swapping roots keeps the list's length the same, yet the new order is still found; a
        // child added under the unexpanded A adds no row.
        EXPECT_EQ(tree.shown(), c.after);
    }
}

TEST(HierarchyRows, ChangeInAnyOfManyShownListsIsFoundWithinAFewUpdates)
{
    Tree tree;
    // The number of parents is three times ListsCheckedPerFrame, so more expanded lists are shown
    // than one update checks.
    const std::size_t parents = 3 * HierarchyRows::ListsCheckedPerFrame;
    for (std::size_t i = 0; i < parents; ++i) {
        // Each parent Pi goes under C with one child Ki, and each is expanded, so every pair adds
        // two rows.
        const auto parent = tree.add("C", "P" + std::to_string(i));
        tree.add(parent->name, "K" + std::to_string(i));
        tree.expand(parent->name);
    }
    tree.expand("C");
    tree.rows.Invalidate();
    const std::size_t before = tree.shown().size();
    // Off screen: nothing resolves the rows; only the list checks can find it.
    tree.add("P" + std::to_string(parents - 1), "Late");
    std::size_t updates = 0;
    // The cap of ten updates stops the loop if the change is never found; the expectation below
    // allows at most four.
    while (tree.rows.Size() == before && updates < 10) {
        tree.rows.Update(tree.scene, tree.expanded);
        ++updates;
    }
    EXPECT_EQ(tree.rows.Size(), before + 1);
    EXPECT_LE(updates, 4u);
}
