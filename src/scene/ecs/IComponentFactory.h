#pragma once

#include <memory>
#include <string>

namespace Corvantis::ECS {

class Component;

// Makes components of one type; held by the type's registry record.
class IComponentFactory {
public:
    // Takes the id over, so that a caller with a string to spare (a load) hands it
    // on without a copy.
    virtual std::unique_ptr<Component> Create(std::string id) = 0;
    virtual ~IComponentFactory() = default;
};

} // namespace Corvantis::ECS
