#pragma once

#include "app/gui/ListItemPayload.h"
#include "editor/HierarchyRows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class Entity;
struct ImGuiListClipper;

namespace Corvantis::GUI {
class Details;
}

// The "Hierarchy" window: the active scene's entities as a tree, and the editor's
// one entity selection. Selecting here (or through SelectByUUID) also points the
// inspector and the edit view's gizmo at the entity; nothing else writes those
// targets. Entities are created, renamed and deleted through its right-click menu
// (Delete and F2 act on the selection too), and reordered among their siblings by
// dragging their rows. Only the rows on screen are drawn, so a scene of many
// thousand entities costs no more than the window shows. Main thread only.
class Hierarchy {
public:
    static constexpr const char* Title = "Hierarchy";
    // The drag-and-drop payload type of a row being moved among its siblings.
    static constexpr const char* ReorderPayload = "ENTITY_REORDER";

    // What a dragged row carries: its index among its siblings and, since a drop
    // may land on a row of another sibling list where that index names another
    // entity, the dragged entity's UUID.
    using ReorderPayloadData = Corvantis::GUI::ListItemPayload;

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

    // Shows or hides the entity's children in the tree, as its arrow does.
    void SetExpanded(const Entity& entity, bool show);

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
    // A drop accepted while drawing, applied once the tree is drawn.
    struct PendingMove {
        std::weak_ptr<Entity> target;
        ReorderPayloadData payload;
    };

    void drawTree();
    // The rows to draw although off screen: the dragged one and one scrolled to.
    void forceRows(ImGuiListClipper& clipper) const;
    void scrollWhileDragging() const;
    void drawRow(const HierarchyRows::Row& row, const std::shared_ptr<Entity>& entity);
    void dragSource(const HierarchyRows::Row& row, const Entity& entity);
    void dropTarget(const HierarchyRows::Row& row, const std::shared_ptr<Entity>& entity);
    void handleRowClicks(const std::shared_ptr<Entity>& entity);
    void applyPendingMove();
    void handleKeys();
    void drawContextMenu();
    void openRequestedPopups();
    void drawCreatePopup();
    void drawRenamePopup();
    void drawDeletePopup();
    // The create and rename popups' body: the name field (focused when the popup
    // appears), Cancel, the confirming button (acting on a name that is not empty,
    // and only when canConfirm) and the hint under an empty name. True when a name
    // was confirmed; either button closes the popup.
    bool drawNameForm(const char* fieldLabel, const char* confirmLabel, bool* requested, bool canConfirm);
    void drawFooter(std::size_t rootCount) const;

    // Selection changes; a plain selection also moves the inspector and the gizmo.
    void selectOnly(const std::shared_ptr<Entity>& entity);
    void toggleSelected(const std::shared_ptr<Entity>& entity);
    bool isSelected(const Entity* entity) const;
    std::shared_ptr<Entity> primarySelection() const;
    void dropExpiredSelection();

    // Adds an entity with default components under createParent or at the root.
    void createEntity(const std::string& name);
    void deleteSelection();

    Corvantis::GUI::Details& inspector;
    HierarchyRows rows;
    // Entities whose children are shown. Plain addresses, never followed: a stale
    // one only makes a new entity at that address start expanded.
    std::unordered_set<const Entity*> expanded;
    std::vector<PendingMove> pendingMoves;
    // The entity whose row is being dragged: drawn even when scrolled away, so
    // the drag keeps its source.
    const Entity* dragged = nullptr;
    // Set by SelectByUUID: the tree scrolls to the selected row once.
    bool scrollToSelection = false;
    // The text field of the create and rename popups.
    std::string nameBuffer;
};
