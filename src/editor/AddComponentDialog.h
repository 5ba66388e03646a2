#pragma once

#include "app/gui/Window.h"

#include <memory>
#include <string>

class Entity;

namespace Corvantis::GUI {

// The modal "Add Component": the registry's categories on the left ("Favourites",
// "All" and every category tag), the component types of the chosen one on the
// right with their descriptions, dependencies and a favourite star. Clicking a
// type's name adds a new component of it to the target entity through the
// registry, whose rules (dependencies first, no second one of a single type) apply.
class AddComponentDialog : public Window {
public:
    static constexpr const char* Title = "Add Component";

    AddComponentDialog() = default;

    // Shows the modal while open is set; called every frame by its owner.
    void Draw() override;

    // The entity components are added to; held weakly, so a deleted entity gets none.
    void SetTarget(std::weak_ptr<Entity> entity) { target = std::move(entity); }

    // The category shown on the right: "Favourites", "All" or a category tag. Kept
    // for the run, across openings.
    std::string selectedCategory = "Favourites";

private:
    std::weak_ptr<Entity> target;
};

} // namespace Corvantis::GUI
