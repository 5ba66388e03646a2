#pragma once

#include "scene/ecs/Component.h"
#include "scene/ecs/IComponentFactory.h"

#include <string>
#include <utility>

namespace Corvantis::ECS {

template <typename T>
class ComponentFactory : public IComponentFactory {
public:
    // The id is copied unchecked: loading keeps whatever the file stored.
    std::unique_ptr<Component> Create(std::string id) override
    {
        auto component = std::make_unique<T>();
        component->id = std::move(id);
        return component;
    }
};

} // namespace Corvantis::ECS
