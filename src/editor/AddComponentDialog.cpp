/*
 * Runs the Add Component modal: a search field above a pane division, with categories on the left
 * and component types on the right. The right pane and the Enter shortcut both draw from
 * ListedComponents, which picks types from the registry by the search text first and by the
 * selected category second. Clicking a name creates a component with a fresh UUID on the weakly
 * held target, then closes the modal. Clicking the star flips the registry's favourite flag and
 * rewrites the favourite names in the engine settings.
 */
#include "editor/AddComponentDialog.h"

#include "app/Utils.h"
#include "app/config/EngineConfig.h"
#include "app/gui/Icons.h"
#include "scene/Entity.h"
#include "scene/ecs/ComponentRegistry.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cfloat>

namespace Corvantis::GUI {

namespace {

constexpr const char* Favourites = "Favourites";
constexpr const char* All = "All";
// Width reserved for the favourite star at the right edge of each entry; the name's selectable
// stops short of it.
constexpr float StarWidth = 20.0f;

void sortByName(std::vector<ECS::ComponentInfo*>& infos)
{
    std::sort(infos.begin(), infos.end(),
              [](const ECS::ComponentInfo* a, const ECS::ComponentInfo* b) { return a->name < b->name; });
}

// Compares addresses, so only the registry's own ComponentInfo objects count, never copies of
// them.
bool isFavourite(const ECS::ComponentInfo& info)
{
    const auto& favourites = ECS::ComponentRegistry::Get().favourites;
    return std::find(favourites.begin(), favourites.end(), &info) != favourites.end();
}

// Case-insensitive substring test: the search "rig" matches a type named "RigidBody", or one whose
// description contains "rigid".
bool matches(const ECS::ComponentInfo& info, const std::string& loweredSearch)
{
    return Utils::ToLower(info.name).find(loweredSearch) != std::string::npos ||
        Utils::ToLower(info.description).find(loweredSearch) != std::string::npos;
}

} // namespace

std::vector<ECS::ComponentInfo*> AddComponentDialog::ListedComponents() const
{
    auto& registry = ECS::ComponentRegistry::Get();
    std::vector<ECS::ComponentInfo*> listed;
    // A non-empty search overrides the category and looks across every registered type.
    if (!search.empty()) {
        const std::string lowered = Utils::ToLower(search);
        for (ECS::ComponentInfo* info : registry.GetAll()) {
            if (matches(*info, lowered))
                listed.push_back(info);
        }
        sortByName(listed);
    } else if (selectedCategory == Favourites) {
        // Favourites keep the registry's order and are not sorted.
        listed = registry.favourites;
    } else if (selectedCategory == All) {
        listed = registry.GetAll();
        sortByName(listed);
    } else if (const auto found = registry.componentsByCategory.find(selectedCategory);
               found != registry.componentsByCategory.end()) {
        listed = found->second;
        sortByName(listed);
    }
    // A category name with no registry entry falls through every branch and gives an empty list.
    return listed;
}

void AddComponentDialog::Draw()
{
    ImGui::SetNextWindowSize(ImVec2(700.0f, 400.0f), ImGuiCond_FirstUseEver);
    if (!BeginModal(Title, &open))
        return;
    drawPanes();
    EndModal(Title);
}

void AddComponentDialog::drawPanes()
{
    // Clearing the search on the frame the modal appears means a search from an earlier opening
    // never hides the category list.
    if (ImGui::IsWindowAppearing())
        search.clear();
    drawSearchField();
    division.Draw(
        "AddComponent", 0.0f, [this] { drawCategoryList(); }, [this] { drawComponentList(); });
    // This runs after both panes are drawn, on the frame Enter was pressed, using the same search
    // text. addComponent then closes the modal.
    if (addFirstListed) {
        addFirstListed = false;
        const auto listed = ListedComponents();
        if (!listed.empty())
            addComponent(*listed.front());
    }
}

void AddComponentDialog::drawSearchField()
{
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-FLT_MIN);
    // With EnterReturnsTrue this fires only on Enter, not on each keystroke; Enter on an empty
    // search adds nothing.
    if (ImGui::InputTextWithHint("##AddComponentSearch", ICON_CI_SEARCH " Search components", &search,
                                 ImGuiInputTextFlags_EnterReturnsTrue))
        addFirstListed = !search.empty();
}

void AddComponentDialog::drawCategoryList()
{
    if (!ImGui::BeginListBox("##AddComponentLeftList", ImVec2(-FLT_MIN, -FLT_MIN)))
        return;
    drawCategoryItem(Favourites);
    drawCategoryItem(All);
    ImGui::Separator();
    // The tags are copied and sorted so they appear in a fixed alphabetical order below the two
    // fixed entries.
    std::vector<std::string> tags;
    for (const auto& [tag, infos] : ECS::ComponentRegistry::Get().componentsByCategory)
        tags.push_back(tag);
    std::sort(tags.begin(), tags.end());
    for (const std::string& tag : tags)
        drawCategoryItem(tag);
    ImGui::EndListBox();
}

void AddComponentDialog::drawCategoryItem(const std::string& name)
{
    ImGui::PushID(("AddComponentLeftList" + name).c_str());
    // Picking a category clears the search, since a non-empty search would otherwise keep
    // overriding the category's list.
    if (ImGui::Selectable(name.c_str(), name == selectedCategory)) {
        selectedCategory = name;
        search.clear();
    }
    ImGui::PopID();
}

void AddComponentDialog::drawComponentList()
{
    if (!ImGui::BeginListBox("##AddComponentRightList", ImVec2(-FLT_MIN, -FLT_MIN)))
        return;
    const auto listed = ListedComponents();
    if (listed.empty()) {
        // The search message takes precedence: with the search "xyz" and Favourites chosen, the
        // no-match text is shown.
        const char* hint = !search.empty()   ? "No component matches the search."
            : selectedCategory == Favourites ? "No favourites yet: star a component to list it here."
                                             : "No component in this category.";
        ImGui::TextDisabled("%s", hint);
    }
    for (ECS::ComponentInfo* info : listed)
        drawComponentEntry(*info);
    ImGui::EndListBox();
}

void AddComponentDialog::drawComponentEntry(ECS::ComponentInfo& info)
{
    ImGui::PushID(("AddComponentRightList" + info.name).c_str());
    // Leaves room for the star and the spacing before it. With 300 px available and 8 px spacing,
    // the name gets 272 px. The 1 px floor keeps the width positive when the pane is narrower than
    // the star.
    const float nameWidth =
        std::max(ImGui::GetContentRegionAvail().x - StarWidth - ImGui::GetStyle().ItemSpacing.x, 1.0f);
    if (ImGui::Selectable(info.name.c_str(), false, ImGuiSelectableFlags_None, ImVec2(nameWidth, 0.0f)))
        addComponent(info);
    drawFavouriteStar(info);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(info.description.c_str());
    ImGui::PopTextWrapPos();
    drawDependencies(info);
    ImGui::Separator();
    ImGui::PopID();
}

void AddComponentDialog::drawFavouriteStar(const ECS::ComponentInfo& info)
{
    const bool favourite = isFavourite(info);
    // Places the star at the window's right content edge, on the same line as the name.
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - StarWidth);
    if (ImGui::Selectable(favourite ? ICON_CI_STAR_FULL "##Favourite" : ICON_CI_STAR_EMPTY "##Favourite", false,
                          ImGuiSelectableFlags_None, ImVec2(StarWidth, 0.0f)))
        toggleFavourite(info);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", favourite ? "Remove from favourites" : "Add to favourites");
}

void AddComponentDialog::drawDependencies(const ECS::ComponentInfo& info)
{
    if (info.dependencies.empty())
        return;
    ImGui::TextUnformatted("Requires: ");
    const ImU32 border = ImGui::GetColorU32(ImGuiCol_Border);
    for (const std::string& dependency : info.dependencies) {
        ImGui::SameLine();
        ImGui::TextUnformatted(dependency.c_str());
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        // Each dependency name gets a border 2 px wider and 1 px taller on each side than its
        // text. SameLine keeps all the names on the "Requires:" line.
        ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 2.0f, min.y - 1.0f), ImVec2(max.x + 2.0f, max.y + 1.0f),
                                            border, 0.0f, 0, 1.0f);
    }
}

void AddComponentDialog::addComponent(const ECS::ComponentInfo& info)
{
    const auto entity = target.lock();
    // A target that no longer exists, or a type with no factory, adds nothing; the modal closes in
    // every case.
    if (entity == nullptr)
        spdlog::warn("No entity selected: {} was not added", info.name);
    else if (info.factory != nullptr)
        entity->AddComponent(std::shared_ptr<ECS::Component>(info.factory->Create(Utils::GenerateUUID())));
    CloseModal(&open);
}

void AddComponentDialog::toggleFavourite(const ECS::ComponentInfo& info)
{
    auto& registry = ECS::ComponentRegistry::Get();
    // The registry is changed first. The settings list is then rebuilt from the registry's
    // favourites, so its order matches the Favourites category.
    registry.SetFavourite(info.name, !isFavourite(info));
    auto& names = EngineConfig::GetData().favouriteComponents;
    names.clear();
    for (const ECS::ComponentInfo* favourite : registry.favourites)
        names.push_back(favourite->name);
    // A failed save is only logged; the changed favourite stays in effect for this run.
    if (!EngineConfig::Get().Save())
        spdlog::error("Could not save the favourite components in the settings");
}

} // namespace Corvantis::GUI
