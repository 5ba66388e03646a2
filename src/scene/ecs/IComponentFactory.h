#pragma once

#include <memory>
#include <string>

namespace Corvantis::ECS {

class Component;

// Makes components of one type; held by the type's registry record.
class IComponentFactory {
public:
    virtual std::unique_ptr<Component> Create(const std::string& id) = 0;
    virtual ~IComponentFactory() = default;
};

} // namespace Corvantis::ECS
