#pragma once

#include "scene/ecs/ComponentRegistry.h"

namespace Corvantis::ECS {
namespace {

// Each component header calls this from a flag of its own, so every unit that
// includes the header registers the type before main. A temporary instance tells
// the type's registry name, description, dependencies and categories.
template <typename T>
bool registerComponent()
{
    auto& registry = ComponentRegistry::Get();
    T instance;
    registry.Register<T>(instance.name, std::string(instance.description), std::move(instance.dependencies),
                         {instance.categories.begin(), instance.categories.end()});
    return true;
}

} // namespace
} // namespace Corvantis::ECS
