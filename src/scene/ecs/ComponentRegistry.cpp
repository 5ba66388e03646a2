/*
 * Holds the single registry and its lookups. Register in the header fills components, and
 * BuildCategoryIndex and SetFavourite derive pointer lists from it. Those pointers stay valid
 * because records are never removed.
 */
#include "scene/ecs/ComponentRegistry.h"

#include <algorithm>
#include <utility>

namespace Corvantis::ECS {

ComponentRegistry& ComponentRegistry::Get()
{
    static ComponentRegistry registry;
    return registry;
}

ComponentInfo* ComponentRegistry::Find(const std::string& name)
{
    const auto found = components.find(name);
    return found == components.end() ? nullptr : &found->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name, std::string id)
{
    ComponentInfo* record = Find(name);
    // An unknown name, or a record without a factory, gives null instead of a component.
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    return record->factory->Create(std::move(id));
}

std::vector<ComponentInfo*> ComponentRegistry::GetAll()
{
    std::vector<ComponentInfo*> all;
    all.reserve(components.size());
    for (auto& [name, record] : components)
        all.push_back(&record);
    return all;
}

void ComponentRegistry::SetFavourite(const std::string& name, bool favourite)
{
    ComponentInfo* record = Find(name);
    if (record == nullptr)
        return;
    if (favourite) {
        // Adding does not check whether the record is already listed; std::erase below removes
        // every copy of it.
        favourites.push_back(record);
        return;
    }
    std::erase(favourites, record);
}

void ComponentRegistry::BuildCategoryIndex()
{
    // Cleared first, so rebuilding after further registrations lists each record once per tag.
    componentsByCategory.clear();
    for (auto& [name, record] : components) {
        for (const auto& tag : record.categories)
            componentsByCategory[tag].push_back(&record);
    }
}

} // namespace Corvantis::ECS
