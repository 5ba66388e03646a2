#pragma once

#include "app/gui/Window.h"
#include "app/gui/components/PaneDivision.h"

#include <memory>
#include <string>
#include <vector>

class Entity;

namespace Corvantis::ECS {
struct ComponentInfo;
}

namespace Corvantis::GUI {

// The modal "Add Component": a search field over two panes, the registry's
// categories on the left ("Favourites", "All" and every category tag) and the
// component types of the chosen one (or every type matching the search) on the
// right, with their descriptions, their dependencies and a favourite star.
// Clicking a type's name adds a new component of it to the target entity through
// the registry, whose rules apply (missing dependencies first, no second one of a
// type that allows one, each refusal logged); the dialog then closes. Favourites
// are kept in the editor settings, which are written at once.
class AddComponentDialog : public Window {
public:
    static constexpr const char* Title = "Add Component";

    // Shows the modal while open is set; called every frame by its owner.
    void Draw() override;

    // The entity components are added to; held weakly, so a deleted entity gets none.
    void SetTarget(std::weak_ptr<Entity> entity) { target = std::move(entity); }

    // The types listed on the right: those matching the search text (in name or
    // description, any case) when there is one, else those of the selected
    // category; in name order, favourites in the order they were marked.
    std::vector<ECS::ComponentInfo*> ListedComponents() const;

    // The category shown on the right: "Favourites", "All" or a category tag. Kept
    // for the run, across openings.
    std::string selectedCategory = "Favourites";
    // Narrows the list to the matching types of every category; emptied whenever
    // the dialog opens.
    std::string search;
    // The division between the categories and the types: the dialog's own, kept
    // for the run; no other layout moves with it.
    Components::PaneDivision division;

private:
    void drawPanes();
    void drawSearchField();
    void drawCategoryList();
    void drawCategoryItem(const std::string& name);
    void drawComponentList();
    void drawComponentEntry(ECS::ComponentInfo& info);
    void drawFavouriteStar(const ECS::ComponentInfo& info);
    static void drawDependencies(const ECS::ComponentInfo& info);

    void addComponent(const ECS::ComponentInfo& info);
    static void toggleFavourite(const ECS::ComponentInfo& info);

    std::weak_ptr<Entity> target;
    // Enter in the search field adds the first listed type.
    bool addFirstListed = false;
};

} // namespace Corvantis::GUI
