#pragma once

#include "app/gui/Icons.h"
#include "app/gui/ListItemPayload.h"
#include "app/gui/Window.h"
#include "editor/AddComponentDialog.h"

#include <cstdint>
#include <memory>
#include <optional>

class Entity;

namespace Corvantis::ECS {
class Component;
}

namespace Corvantis::GUI {

// The inspector: the target entity's name and its components, each under a
// collapsible header running the component's own inspector; headers are dragged
// to reorder components, a Remove button asks before removing one, and the Add
// Component button opens the dialog the inspector owns and draws. The hierarchy's
// selection sets the target and opens the window; without a target it closes.
class Details : public Window {
public:
    // Also the name plugins' draw hooks match.
    static constexpr const char* Title = ICON_CI_SEARCH " Details";

    Details() = default;

    void Draw() override;

    // The inspected entity; null when nothing is selected or the entity is gone
    // (the inspector holds it weakly and never shows a deleted entity).
    std::shared_ptr<Entity> GetTarget() const { return target.lock(); }
    // Inspects the entity (null for none), and adds the dialog's components to it.
    // Opening the window is the caller's choice.
    void SetTarget(const std::shared_ptr<Entity>& entity);

    // Opened by the Add Component button and by the Entity menu; drawn only while
    // the inspector is.
    AddComponentDialog addComponentDialog;

    // The drag-and-drop payload type of a component header being moved.
    static constexpr const char* ReorderPayload = "COMPONENT_REORDER";

    // What a dragged header carries: the component's index in its entity's list
    // and, so that a drop never moves another component than the one dragged
    // (the target may change during a drag), the component's id.
    using ReorderPayloadData = ListItemPayload;

private:
    // A drop accepted while the components were drawn, applied afterwards.
    struct PendingMove {
        ReorderPayloadData payload;
        std::int32_t to = 0;
    };

    void drawComponent(Entity& entity, std::size_t index);
    void dragSource(const Corvantis::ECS::Component& component, std::size_t index);
    void dropTarget(const Entity& entity, std::size_t index);
    void drawRemoveButton(const std::shared_ptr<Corvantis::ECS::Component>& component);
    void drawAddButton();
    void applyPendingMove(Entity& entity);
    void drawRemovePopup(Entity& entity);

    std::weak_ptr<Entity> target;
    // The component whose Remove button was pressed, asked about in the popup.
    std::weak_ptr<Corvantis::ECS::Component> componentToRemove;
    bool removeRequested = false;
    std::optional<PendingMove> pendingMove;
};

} // namespace Corvantis::GUI
