#pragma once

#include <memory>
#include <string>
#include <vector>

class Entity;

namespace Corvantis::GUI {
class Details;
}

// The "Hierarchy" window: the active scene's entities as a tree, and the editor's
// one entity selection. Selecting here (or through SelectByUUID) also points the
// inspector and the edit view's gizmo at the entity; nothing else writes those
// targets. Entities are created, renamed and deleted through its right-click menu,
// and reordered among their siblings by dragging their rows. Main thread only.
class Hierarchy {
public:
    // The inspector that follows the selection; it must outlive the hierarchy.
    explicit Hierarchy(Corvantis::GUI::Details& inspector);

    // The window, once per frame, inside a GUI frame.
    void Draw();

    // Empties the selection, closes the inspector and clears its target and the
    // edit view's target.
    void ClearSelection();

    // Selects the first root entity of the active scene whose UUID is this text
    // and points the inspector and the edit view at it. Children are not searched;
    // an unknown UUID changes nothing. For picking in the viewport and for Stop,
    // which reselects the entity selected before Play.
    void SelectByUUID(const std::string& uuid);

    // The list that holds the entity: its parent's children while the parent
    // lives, else the active scene's root entities (null without an active scene).
    static std::vector<std::shared_ptr<Entity>>* getSiblings(const std::shared_ptr<Entity>& entity);

    // The entity a new entity becomes a child of; empty for the scene's root.
    std::weak_ptr<Entity> createParent;
    // The selected entities in selection order; the first is the one create and
    // rename act on. Weak, so a deleted entity silently drops out.
    std::vector<std::weak_ptr<Entity>> selection;
    bool createRequested = false;
    bool deleteRequested = false;
    bool renameRequested = false;

private:
    // Adds an entity with default components under createParent or at the root.
    void createEntity(const std::string& name);

    Corvantis::GUI::Details& inspector;
};
