#pragma once

#include "scene/ecs/IComponentFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvantis::ECS {

// The registry's record of one component type. Move-only: it owns the factory.
struct ComponentInfo {
    std::string name;
    std::string description;
    std::unique_ptr<IComponentFactory> factory;
    std::vector<std::string> dependencies;
    std::vector<std::string> categories;
};

} // namespace Corvantis::ECS
