#pragma once

#include "scene/ecs/ComponentFactory.h"
#include "scene/ecs/ComponentInfo.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Corvantis::ECS {

// Every component type by registry name, an index by category tag and the user's
// favourites. Records never move or disappear (a node-based map, no removal), so
// the index and the favourites hold plain pointers into it.
class ComponentRegistry {
public:
    static ComponentRegistry& Get();

    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Registering a name again overwrites the record in place, so pointers to it
    // stay valid and see the new content.
    template <typename T>
    void Register(const std::string& name, const std::string& description, std::vector<std::string> dependencies,
                  std::vector<std::string> categories)
    {
        ComponentInfo record;
        record.name = name;
        record.description = description;
        record.factory = std::make_unique<ComponentFactory<T>>();
        record.dependencies = std::move(dependencies);
        record.categories = std::move(categories);
        components[name] = std::move(record);
    }

    // Lookups never insert.
    ComponentInfo* Find(const std::string& name);
    std::unique_ptr<Component> Create(const std::string& name, std::string id);
    std::vector<ComponentInfo*> GetAll();

    void SetFavourite(const std::string& name, bool favourite);
    void BuildCategoryIndex();

    std::unordered_map<std::string, ComponentInfo> components;
    std::unordered_map<std::string, std::vector<ComponentInfo*>> componentsByCategory;
    std::vector<ComponentInfo*> favourites;

private:
    ComponentRegistry() = default;
};

} // namespace Corvantis::ECS
